#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. Tests point the platform's search paths at it.

#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;

private:
    std::string m_path;
};

// The folder of reference data produced by other systems (shared/testdata).
std::string sharedTestDataDir();

} // namespace testsupport

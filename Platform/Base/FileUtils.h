#pragma once
// File access of the stand-in platform: an ordered list of search paths (the writable folder
// first, then the package root and any added folders), whole-file reads and existence tests.
// Owned by the main thread; the headless battle worker only reads through it.

#include <string>
#include <vector>

namespace platform {

class FileUtils {
public:
    static FileUtils& GetInstance();

    // Back to the state at process start: no writable folder, package root "." only.
    void reset();

    // The folder for downloaded updates and files the app writes; searched before the package.
    void setWritablePath(const std::string& folder);
    const std::string& getWritablePath() const { return m_writablePath; }

    // The package's folders, searched in order after the writable folder.
    void setSearchPaths(const std::vector<std::string>& folders);
    // Adds a folder at the end, or at the front (moving it there if already listed).
    void addSearchPath(const std::string& folder, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The first existing file for name: absolute paths as given, else the writable folder,
    // then each search path. Empty when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;
    // The same search without the writable folder (files that must come from the package).
    std::string fullPathInPackage(const std::string& name) const;

    bool isFileExist(const std::string& name) const;

    // Lookups are not cached here, so every lookup already sees replaced files; callers that
    // replaced files (a resource update, a new interpreter) still say so.
    void purgeCachedEntries() {}

    // Whole file read through the search paths; empty on a miss or a read error.
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromPackage(const std::string& name) const;
    // The same as text.
    std::string getStringFromFile(const std::string& name) const;

    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    // Reads a file by its real path, no search; false on any failure. Refuses files over maxBytes.
    static bool readWholeFile(const std::string& path, std::vector<unsigned char>& out,
                              size_t maxBytes = size_t(1) << 30);

private:
    FileUtils();
    std::string search(const std::string& name, bool withWritable) const;

    std::string m_writablePath;
    std::vector<std::string> m_searchPaths;
};

} // namespace platform

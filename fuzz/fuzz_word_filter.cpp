// Typed chat through the word filter and the prefix split, with a word list that holds
// multi-byte, spaced and star words.
#include "ConfigData.h"
#include "DirtyWords.h"
#include "FuzzScratch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// "dbc/DirtyWords.dbc": header word, row count, then one length-prefixed string per row.
std::vector<uint8_t> wordTable(const std::vector<std::string>& words)
{
    std::vector<uint8_t> out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    u32(0);
    u32(uint32_t(words.size()));
    for (const std::string& w : words) {
        u32(uint32_t(w.size() + 1));
        out.insert(out.end(), w.begin(), w.end());
        out.push_back(0);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool loaded = [] {
        const std::vector<uint8_t> table = wordTable({"badword", "\xE5\x9D\x8F\xE8\x9B\x8B", "a b", "**", "x"});
        fuzzing::PutOnly("dbc/DirtyWords.dbc", table.data(), table.size());
        g_Config.init();
        return true;
    }();
    (void)loaded;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string filtered = text;
    g_DirtyWords.ClearWords(filtered);
    std::string name;
    g_DirtyWords.GetName(name, text);
    return 0;
}

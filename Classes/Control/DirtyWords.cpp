#include "DirtyWords.h"

#include "ConfigData.h"
#include "FileUtils.h"
#include "Log.h"
#include "ServerStringUtil.h"
#include "XmlLoader.h"
#include "ZRFileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CDirtyWords g_DirtyWords;
const char* const CDirtyWords::kDefaultTriggerWord = "plumtex";

namespace {

// Custom words of the configuration store that the developer commands show.
constexpr int kOldFilesWord = 1;
constexpr int kRemovedFilesWord = 2;
constexpr int kExistingFilesWord = 3;
constexpr int kVersionRecordWord = 4;

// The searched form of a text: A-Z lowered, cut to kSearchedBytes bytes, spaces removed. from[i]
// is the byte of the text that gave byte i of the copy, so that a match in the copy can be
// starred in the text.
struct NormalisedCopy {
    std::string bytes;
    std::vector<size_t> from;
};

NormalisedCopy normalise(const std::string& text)
{
    NormalisedCopy copy;
    const size_t n = std::min(text.size(), CDirtyWords::kSearchedBytes);
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == ' ')
            continue;
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        copy.bytes.push_back(c);
        copy.from.push_back(i);
    }
    return copy;
}

std::string withoutSpaces(const std::string& word)
{
    std::string out;
    for (char c : word)
        if (c != ' ')
            out.push_back(c);
    return out;
}

} // namespace

CDirtyWords* CDirtyWords::GetInstance()
{
    return &g_DirtyWords;
}

void CDirtyWords::reset()
{
    m_triggerWord = kDefaultTriggerWord;
    m_toast = nullptr;
    m_textureKeys = nullptr;
}

std::string CDirtyWords::ClearWords(std::string& text)
{
    NormalisedCopy copy = normalise(text);

    if (!m_triggerWord.empty()) {
        const size_t trigger = copy.bytes.find(m_triggerWord);
        if (trigger != std::string::npos &&
            dealSpecialAction(copy.bytes.substr(trigger + m_triggerWord.size()), text))
            return "***";
    }

    for (const std::string& listed : g_Config.getDirtyWords()) {
        // The message is searched without its spaces, so a listed word is too.
        const std::string word = withoutSpaces(listed);
        if (word.empty())
            continue;
        // Never fewer stars than one: a word that is not valid UTF-8 must not vanish unseen.
        const size_t stars = size_t(std::max(1, ServerStringUtil::UTF8_GetStrLen(word.c_str())));
        size_t pos = 0;
        for (;;) {
            const size_t at = copy.bytes.find(word, pos);
            if (at == std::string::npos)
                break;
            const size_t first = copy.from[at];
            const size_t last = copy.from[at + word.size() - 1];
            const size_t stretch = last - first + 1;
            text.replace(first, stretch, stars, '*');
            copy.bytes.replace(at, word.size(), stars, '*');

            // Both strings shrank: the stars map onto the stars, later bytes move with the text.
            std::vector<size_t> starFrom(stars);
            for (size_t k = 0; k < stars; ++k)
                starFrom[k] = first + k;
            copy.from.erase(copy.from.begin() + long(at), copy.from.begin() + long(at + word.size()));
            copy.from.insert(copy.from.begin() + long(at), starFrom.begin(), starFrom.end());
            for (size_t k = at + stars; k < copy.from.size(); ++k)
                copy.from[k] = copy.from[k] - stretch + stars;
            pos = at + stars;
        }
    }
    return text;
}

bool CDirtyWords::GetName(std::string& name, std::string& text)
{
    if (text.empty())
        return false;
    size_t cut = std::string::npos;
    const char first = text[0];
    if (first == '/') {
        const size_t space = text.find(' ');
        cut = space == std::string::npos ? text.size() : space + 1;
    } else if (first == '(' || first == '=') {
        const size_t colon = text.find(':');
        if (colon != std::string::npos)
            cut = colon + 1;
    } else if (first == '<' && text.size() >= 4 && text[3] == '>') {
        const size_t arrow = text.find("=>");
        if (arrow != std::string::npos)
            cut = arrow + 2;
    } else {
        size_t sep = text.find(':');
        if (sep == std::string::npos)
            sep = text.find(' ');
        if (sep == 0)
            cut = 0;
        else if (sep != std::string::npos)
            cut = sep + 1;
    }
    if (cut == std::string::npos)
        return false;
    if (cut == 0) {
        name.clear();
        return true;
    }
    name = text.substr(0, cut);
    text = text.substr(cut);
    return true;
}

std::vector<std::string> CDirtyWords::GetCommandList(int n)
{
    std::vector<std::string> commands;
    XmlLoader loader;
    if (!loader.LoadFromFile(kCommandListFile))
        return commands;
    for (XmlElement list : loader.Root().Children()) {
        if (ServerStringUtil::atoi(list.Attribute("nIndex", "")) != n)
            continue;
        // The element names of the commands play no part; an element without text is "".
        for (XmlElement command : list.Children())
            commands.push_back(command.Text());
        break;
    }
    return commands;
}

void CDirtyWords::toast(const std::string& text) const
{
    if (m_toast)
        m_toast(text, kToastKind);
    else
        platform::log("toast: %s", text.c_str());
}

std::string CDirtyWords::writableFolderListing() const
{
    std::string listing;
    const std::string folder = platform::FileUtils::GetInstance().getWritablePath();
    int count = 0;
    char** names = ZRFileUtils::getFileNameArray(folder.c_str(), &count);
    if (names == nullptr)
        return listing;
    for (int i = 0; i < count; ++i) {
        listing += names[i];
        listing += "\n";
        std::free(names[i]);
    }
    std::free(names);
    return listing;
}

bool CDirtyWords::dealSpecialAction(const std::string& commandText, std::string& message)
{
    auto named = [&commandText](const char* command) { return commandText.find(command) != std::string::npos; };
    const struct {
        const char* command;
        int word;
    } shown[] = {{"popalloldfile", kOldFilesWord}, {"popremovefile", kRemovedFilesWord}, {"versionrecord", kVersionRecordWord}};
    for (const auto& entry : shown)
        if (named(entry.command)) {
            message = g_Config.GetCustomWords(entry.word);
            toast(message);
            return true;
        }
    if (named("popexistfile")) {
        if (g_Config.GetCustomWords(kExistingFilesWord).empty())
            g_Config.PushCustomWords(kExistingFilesWord, writableFolderListing());
        message = g_Config.GetCustomWords(kExistingFilesWord);
        return true;
    }
    if (named("texturecache")) {
        std::vector<std::string> keys = m_textureKeys ? m_textureKeys() : std::vector<std::string>();
        std::sort(keys.begin(), keys.end());
        message.clear();
        for (const std::string& key : keys)
            message += key + "\n";
        return true;
    }
    if (named("commandlist")) {
        message.clear();
        toast("COMMANDLIST SEND SUCCESS");
        return true;
    }
    return false;
}

void CDirtyWords::trimall(char* text)
{
    if (text == nullptr)
        return;
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in)
        if (*in != ' ')
            *out++ = *in;
    *out = '\0';
}

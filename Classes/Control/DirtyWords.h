#pragma once
// The word filter for texts that players type: stars every word of the configuration store's
// dirty-word list, found regardless of ASCII case and of spaces typed between its letters. A
// text holding the trigger word opens a hidden developer-command mode that answers diagnostic
// texts instead. It also splits a command, name or tag prefix off a typed line and reads the
// numbered command lists of "commandlist.xml". Main thread only; no state of its own beyond the
// trigger word and the stand-in hooks below.

#include <functional>
#include <string>
#include <vector>

class CDirtyWords {
public:
    // Only the first bytes of a text are searched; the rest passes unfiltered.
    static constexpr size_t kSearchedBytes = 399;
    static constexpr int kToastKind = 2;
    static constexpr const char* kCommandListFile = "commandlist.xml";
    // The trigger word the game has always shipped with.
    static const char* const kDefaultTriggerWord;

    static CDirtyWords* GetInstance();

    // Filters text in place and returns it; "***" when a developer command answered instead (text
    // then holds the command's answer).
    std::string ClearWords(std::string& text);
    // Splits the prefix off a typed line; false, with both unchanged, when there is none.
    bool GetName(std::string& name, std::string& text);
    // The commands of list number n of "commandlist.xml"; empty when the file or list is missing.
    std::vector<std::string> GetCommandList(int n);
    // Runs the first developer command named in commandText; false when none is.
    bool dealSpecialAction(const std::string& commandText, std::string& message);
    // Removes every space (0x20) in place.
    static void trimall(char* text);

    // The trigger word comes from the settings, not from the code; an empty word turns the
    // developer commands off.
    void setTriggerWord(const std::string& word) { m_triggerWord = word; }
    const std::string& getTriggerWord() const { return m_triggerWord; }

    // Stand-ins for the toast queue and the texture cache's keys until those managers exist.
    using ToastSink = std::function<void(const std::string& text, int kind)>;
    using TextureKeySource = std::function<std::vector<std::string>()>;
    void setToastSink(ToastSink sink) { m_toast = std::move(sink); }
    void setTextureKeySource(TextureKeySource source) { m_textureKeys = std::move(source); }

    // Back to the state at process start (tests).
    void reset();

private:
    void toast(const std::string& text) const;
    std::string writableFolderListing() const;

    std::string m_triggerWord = kDefaultTriggerWord;
    ToastSink m_toast;
    TextureKeySource m_textureKeys;
};

extern CDirtyWords g_DirtyWords;

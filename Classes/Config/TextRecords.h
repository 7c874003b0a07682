#pragma once
// Records of the text, name, sound and update-screen tables and of the built-in server list.

#include <cstdint>
#include <string>
#include <vector>

struct CommonLanguageConfigData {
    int32_t m_id = 0;
    std::string m_text;
    std::string m_secondText;
};

struct Localization {
    std::string m_key;
    std::string m_value;
};

struct NameConfigData {
    virtual ~NameConfigData() {}
    std::string m_surname;
    std::string m_firstGivenName;
    std::string m_secondGivenName;
};

struct BattleSound {
    int32_t m_id = 0;
    int32_t m_soundValue = 0;
    std::string m_soundName;
};

struct AudioProfileInfo {
    std::string m_typeName;
    int32_t m_profileValue1 = 0;
    int32_t m_profileValue2 = 0;
};

struct FuntionAttr {
    int32_t m_id = 0;
    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    int32_t m_value3 = 0;
    int32_t m_value4 = 0;
};

struct SpinePosRectify {
    int32_t m_id = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_value = 0;
};

struct LoadingTips {
    int32_t m_number = 0;
    std::string m_tip;
};

struct ResUpdateUISpine {
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    int32_t m_id = 0;
    int32_t m_value = 0;
    std::vector<int32_t> m_voices1;
    std::vector<int32_t> m_voices2;
    Rect m_touch1;
    Rect m_touch2;
    std::string m_animation;
    std::vector<std::string> m_texts1;
    std::vector<std::string> m_texts2;
    float m_bubbleX = 0;
    float m_bubbleY = 0;
};

struct LocalServerData {
    std::string sid;
    std::string server_name;
    std::string ip;
    std::string port;
    std::string status;
    std::string icon;
};

// Tables the store declares but no file fills.
struct DrawConfigData {
    int32_t m_id = 0;
};
struct HintConfigData {
    int32_t m_id = 0;
};
struct OpenFuncData {
    int32_t m_id = 0;
};

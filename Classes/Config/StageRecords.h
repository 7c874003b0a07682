#pragma once
// Records of the stage, weather and attribute tables.

#include "BaseAttrDetail.h"

#include <cstdint>
#include <map>
#include <string>

struct CopyConfigData {
    int32_t m_id = 0;
    int32_t m_stageValue1 = 0;
    std::string m_stageText1;
    std::string m_stageText2;
    int32_t m_stageValue2 = 0;
    int32_t m_stageValue3 = 0;
    int32_t m_stageValue4 = 0;
    int32_t m_stageValue5 = 0;
};

struct QianLiConfigData {
    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    std::string m_text1;
    std::string m_text2;
    int32_t m_key = 0;
};

struct WeatherConfigData {
    struct _AddAttr {
        int32_t m_value2 = 0;
        int32_t m_value1 = 0;
    };

    int32_t m_id = 0;
    std::map<int32_t, _AddAttr> m_attrs;  // attribute id -> (value two, value one)
    std::map<int32_t, unsigned char> m_marks;
};

struct PublicAttribute {
    int32_t m_id = 0;
    BaseAttrDetail m_attr;
    int32_t m_value = 0;
    bool m_flag = false;
};

struct WorldBossAttribute {
    int32_t m_id = 0;
    BaseAttrDetail m_attr;
};

struct SuppressRatio {
    float m_first = 1.0f;
    float m_second = 1.0f;
};

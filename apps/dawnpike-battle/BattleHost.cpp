#include "BattleHost.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "BattleAsynStruct.h"
#include "BattleResult.h"
#include "ServerBattleTest.h"

namespace {

// One record's outcome, filled by its result callback on this thread.
struct Outcome {
    bool done = false;
    BattleResult result;
};

const char* ResultName(int32_t code)
{
    switch (code) {
    case BattleResult::kWon:
        return "won";
    case BattleResult::kLost:
        return "lost";
    case BattleResult::kNotSetUp:
        return "not set up";
    case BattleResult::kStepCapReached:
        return "step cap reached";
    default:
        return "unknown";
    }
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void PrintText(const std::string& record, const BattleResult& r)
{
    std::printf("record %s: task %" PRId64 " result %d (%s) end 0x%x frames %u steps %u\n", record.c_str(),
                r.taskId, r.result, ResultName(r.result), unsigned(r.endCode), r.levelFrames, r.steps);
    if (!r.text.empty())
        std::printf("  message: %s\n", r.text.c_str());
    for (int side = 0; side < 2; ++side)
        for (const auto& hero : side == 0 ? r.side0Heroes : r.side1Heroes)
            std::printf("  side %d hero %d: hp %" PRId64 " anger %d damage %d\n", side, hero.first, hero.second.hp,
                        hero.second.anger, hero.second.damage);
}

void PrintJson(const std::string& record, const BattleResult& r)
{
    std::string line = "{\"record\":" + JsonString(record);
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, ",\"task\":%" PRId64 ",\"result\":%d,\"end\":%d,\"frames\":%u,\"steps\":%u",
                  r.taskId, r.result, r.endCode, r.levelFrames, r.steps);
    line += numbers;
    line += ",\"message\":" + JsonString(r.text);
    for (int side = 0; side < 2; ++side) {
        line += side == 0 ? ",\"side0\":[" : ",\"side1\":[";
        bool first = true;
        for (const auto& hero : side == 0 ? r.side0Heroes : r.side1Heroes) {
            std::snprintf(numbers, sizeof numbers, "%s{\"hero\":%d,\"hp\":%" PRId64 ",\"anger\":%d,\"damage\":%d}",
                          first ? "" : ",", hero.first, hero.second.hp, hero.second.anger, hero.second.damage);
            line += numbers;
            first = false;
        }
        line += "]";
    }
    line += "}";
    std::printf("%s\n", line.c_str());
}

// A record path as given, made absolute so that it is never looked up under the data folder.
std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

} // namespace

int RunBattleRecords(const BattleHostOptions& options)
{
    const size_t count = options.records.size();
    std::vector<Outcome> outcomes(count);
    ServerBattleTest* runner = ServerBattleTest::GetInstance();
    size_t queued = 0;
    for (size_t i = 0; i < count; ++i) {
        auto task = std::make_unique<BattleAsynStruct>();
        if (!task->ReadInputToFile(AbsolutePath(options.records[i]))) {
            outcomes[i].done = true;
            outcomes[i].result.result = BattleResult::kNotSetUp;
            outcomes[i].result.text = "battle input " + options.records[i] + " is missing or not a battle record";
            continue;
        }
        Outcome* outcome = &outcomes[i];
        task->_callback = [outcome](const BattleResult& result, const std::string&) {
            outcome->result = result;
            outcome->result.callback = nullptr;
            outcome->done = true;
        };
        runner->PushSingleTask(std::move(task));
        ++queued;
    }

    // Results come back in queue order; each record is printed as soon as every earlier one is.
    const bool progress = count >= 20;
    const size_t step = std::max<size_t>(count / 20, 1);
    size_t printed = 0;
    size_t collected = 0;
    int status = 0;
    while (printed < count) {
        while (runner->GetResult() != 0)
            ++collected;
        bool advanced = false;
        while (printed < count && outcomes[printed].done) {
            const BattleResult& result = outcomes[printed].result;
            const std::string record = options.records[printed];
            if (options.json)
                PrintJson(record, result);
            else
                PrintText(record, result);
            if (result.result == BattleResult::kNotSetUp) {
                status = 1;
                std::fprintf(stderr, "dawnpike-battle: %s: %s\n", record.c_str(), result.text.c_str());
            }
            ++printed;
            advanced = true;
            if (progress && (printed % step == 0 || printed == count))
                std::fprintf(stderr, "dawnpike-battle: %zu of %zu records done\n", printed, count);
        }
        if (!advanced)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::fflush(stdout);
    ServerBattleTest::DestroyInstance();
    return status;
}

// Small MP3 files built from bytes for the tool's tests, and a way to run
// the tool in process.
#pragma once

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "test_files.h"

namespace tool_fixtures {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline ToolRun Tool(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunTool(arguments, out, err);
    return {status, out.str(), err.str()};
}

// The parsed JSON of `show --json` for the files.
inline nlohmann::ordered_json ShowJson(const std::vector<std::string>& files) {
    std::vector<std::string> arguments = {"show", "--json", "--"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    return nlohmann::ordered_json::parse(Tool(arguments).out);
}

// Bytes that look like MPEG audio frames, different at every position.
inline std::string Audio(std::size_t size = 4000) {
    std::string audio;
    for (std::size_t i = 0; audio.size() < size; ++i) {
        if (i % 417 == 0) {
            audio += "\xFF\xFB\x90\x64";
        } else {
            audio += static_cast<char>((i * 7 + 3) & 0xFF);
        }
    }
    return audio.substr(0, size);
}

// An ID3v1.1 block; texts are ISO-8859-1 bytes.
inline std::string V1Block(const std::string& title, const std::string& artist,
                           const std::string& year, int track, int genre) {
    std::string block(128, '\0');
    block.replace(0, 3, "TAG");
    block.replace(3, title.size(), title);
    block.replace(33, artist.size(), artist);
    block.replace(63, 5, "Album");
    block.replace(93, year.size(), year);
    block.replace(97, 7, "Comment");
    block[126] = static_cast<char>(track);
    block[127] = static_cast<char>(genre);
    return block;
}

inline std::string BigEndian(std::uint32_t value, bool syncsafe) {
    std::string out(4, '\0');
    for (int i = 3; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & (syncsafe ? 0x7F : 0xFF));
        value >>= syncsafe ? 7 : 8;
    }
    return out;
}

// One frame of a tag of the given major version (3: plain sizes, 4: syncsafe).
inline std::string Frame(int major, const std::string& id, const std::string& data) {
    return id + BigEndian(static_cast<std::uint32_t>(data.size()), major == 4) +
           std::string(2, '\0') + data;
}

inline std::string Tag(int major, const std::string& frames, std::size_t padding) {
    const std::string body = frames + std::string(padding, '\0');
    return std::string("ID3") + static_cast<char>(major) + std::string(2, '\0') +
           BigEndian(static_cast<std::uint32_t>(body.size()), true) + body;
}

// A text frame with encoding 0.
inline std::string Text(int major, const std::string& id, const std::string& latin1) {
    return Frame(major, id, std::string(1, '\0') + latin1);
}

}  // namespace tool_fixtures

// The arguments of `quendra-tag set`: assignments and files in any order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/fields.h"

// A command line the tool refuses before it touches any file; `message`
// says why in one line.
struct UsageError {
    std::string message;
};

struct Assignment {
    TagKind kind;
    Field field;
    std::string value;
};

// v2.cover=@FILE sets the front cover from the image file FILE; v2.cover=
// removes it.
struct CoverAssignment {
    std::string imageFile;  // empty: remove the front cover
};

struct SetArguments {
    std::vector<Assignment> assignments;
    std::optional<CoverAssignment> cover;  // the last v2.cover given
    std::vector<std::string> files;
};

// True for "v1.NAME=..." and "v2.NAME=...", whatever NAME is.
bool LooksLikeAssignment(const std::string& argument);

// Every argument that looks like an assignment is one and must name a field
// of its tag, or the ID3v2 cover (else UsageError); every other argument is
// a file.
SetArguments SplitSetArguments(const std::vector<std::string>& arguments);

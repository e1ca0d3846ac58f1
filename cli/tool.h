// quendra-tag: the tag engine on the command line. The platform entry
// point hands in the arguments (without the program name) as UTF-8 and the
// streams to write UTF-8 to; the result is the exit status: 0 on success,
// 1 when a file could not be handled, 2 when the command line is refused.
#pragma once

#include <ostream>
#include <string>
#include <vector>

int RunTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

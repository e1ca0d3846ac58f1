// Texts in the tool's plain output (the listing, the messages): a file's
// tags and names are whatever its writers put there, and a control
// character in them could move the cursor, clear the terminal or fake a
// line of the listing. They are shown escaped instead.
#pragma once

#include <string>

// True when `text` is well-formed UTF-8.
bool IsUtf8(const std::string& text);

// `text` with line breaks and tabs as \n, \r and \t, other control
// characters as \xHH (C0 and DEL) or \u0080 to \u009F (C1), and each byte
// that is not part of well-formed UTF-8 as \xHH. Everything else, the
// backslash included, stays as it is.
std::string Printable(const std::string& text);

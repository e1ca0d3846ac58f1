// How the shell shows the names of the files of one kind. The shell shows
// a file's name with or without its extension, depending on the settings
// for its type; so one file of a kind tells how all files of that kind are
// shown, and the shell need not be asked for each of them.
#pragma once

#include <optional>
#include <string>

// The extension that the shell's file types go by: from the last dot of
// the name on, unless a space follows that dot ("a.b.mp3" gives ".mp3",
// "notes" and "a.b c" give "").
std::wstring ExtensionOf(const std::wstring& fileName);

// The kind of a file: its extension in lower case.
std::wstring KindOf(const std::wstring& fileName);

enum class NameRule {
    kUnknown,           // the sample told nothing (its name has no stem)
    kWholeName,         // shown as it is on disk
    kWithoutExtension,  // shown without its extension
    kAskShell,          // shown some other way: ask the shell for each file
};

// What the name the shell shows for one file says about its kind.
NameRule NameRuleFrom(const std::wstring& fileName, const std::wstring& shownName);

// The name that `rule` gives a file; nothing when the rule can't tell for
// this name (kUnknown, kAskShell, or a name without a stem).
std::optional<std::wstring> NameByRule(NameRule rule, const std::wstring& fileName);

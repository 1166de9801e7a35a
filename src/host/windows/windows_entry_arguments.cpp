/*
 * Splits the process command line with the system's own rules and converts each piece to UTF-8. An
 * invalid piece stays in the list as an empty string, so the others keep their positions.
 */
#include "windows/windows_entry_arguments.h"

#include "strict_utf.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

// WideToUtf8 reinterprets wchar_t text as char16_t, which needs equal sizes.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");

std::vector<std::string> CollectEntryArguments()
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr) {
        return {};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(WideToUtf8(split[i]));
    }
    // CommandLineToArgvW returns one block for the pointers and texts, so a single LocalFree
    // releases it; the strings were copied out before.
    LocalFree(split);
    return arguments;
}

std::string WideToUtf8(const wchar_t *text)
{
    if (text == nullptr) {
        return {};
    }
    // The same strict conversion on every system, so the rule is tested where
    // the tests run.
    return utf16ToUtf8Strict(
        std::u16string_view(reinterpret_cast<const char16_t *>(text), std::wcslen(text)));
}

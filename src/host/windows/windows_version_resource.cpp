/*
 * Reads the version text from the running executable in steps: its path, the size of the version
 * block, the block, then the one string. A failure at any step gives an empty string.
 */
#include "windows/windows_version_resource.h"

#include "strict_utf.h"

#include <windows.h>

#include <vector>

std::string productVersionOfThisProgram()
{
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return equal to the buffer size means that the path was truncated.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) {
        return {};
    }
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) {
        return {};
    }
    void *value = nullptr;
    UINT valueLength = 0;
    // On success the value points into the block, which must stay alive until the text has been
    // converted. For a string entry the length is in characters, not bytes.
    if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904e4\\ProductVersion", &value, &valueLength)
        || value == nullptr || valueLength == 0) {
        return {};
    }
    const auto *text = static_cast<const char16_t *>(value);
    std::u16string_view view(text, valueLength);
    // The length counts the terminator.
    while (!view.empty() && view.back() == u'\0') {
        view.remove_suffix(1);
    }
    return utf16ToUtf8Strict(view);
}

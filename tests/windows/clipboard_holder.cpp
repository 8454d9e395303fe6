// A second Windows program at the clipboard, for tst_windowsclipboard:
//   clipboard_holder hold   opens the clipboard, says "held" and keeps it open until its input
//                           ends, as a program does that is busy with it
//   clipboard_holder read   writes the clipboard's text as UTF-8
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "hold") == 0) {
        if (!OpenClipboard(nullptr)) {
            std::fputs("clipboard_holder: cannot open the clipboard\n", stderr);
            return 1;
        }
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        CloseClipboard();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "read") == 0) {
        if (!OpenClipboard(nullptr))
            return 1;
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const auto *text = data ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
        std::string utf8;
        if (text) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            utf8.resize(size > 0 ? size - 1 : 0);
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
            GlobalUnlock(data);
        }
        CloseClipboard();
        if (!text)
            return 1;
        // The text as it is: no CR added before its LFs.
        _setmode(_fileno(stdout), _O_BINARY);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        return 0;
    }
    std::fputs("usage: clipboard_holder hold|read\n", stderr);
    return 2;
}

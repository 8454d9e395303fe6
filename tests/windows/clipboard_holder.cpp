// A second Windows program at the clipboard, for tst_windowsclipboard:
//   clipboard_holder hold   opens the clipboard, says "held" and keeps it open until its input
//                           ends, as a program does that is busy with it
//   clipboard_holder read   writes the clipboard's text as UTF-8
//   clipboard_holder write  puts its input, UTF-8, on the clipboard as text, exactly: no CR
//                           added or taken away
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
    if (argc == 2 && std::strcmp(argv[1], "write") == 0) {
        _setmode(_fileno(stdin), _O_BINARY);
        std::string utf8;
        for (int c; (c = std::getchar()) != EOF;)
            utf8 += char(c);
        const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (size + 1) * sizeof(wchar_t));
        if (!memory)
            return 1;
        auto *text = static_cast<wchar_t *>(GlobalLock(memory));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text, size);
        text[size] = L'\0';
        GlobalUnlock(memory);
        if (!OpenClipboard(nullptr)) {
            GlobalFree(memory);
            return 1;
        }
        EmptyClipboard();
        const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        CloseClipboard();
        if (!set) {
            GlobalFree(memory);
            return 1;
        }
        return 0;
    }
    std::fputs("usage: clipboard_holder hold|read|write\n", stderr);
    return 2;
}

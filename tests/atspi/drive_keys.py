"""Drives the window from the keyboard alone, in one language, as a keyboard and screen-reader
user of that language would.

Run by run-on-bus.sh with the program's process id and the language (the program runs with
LANGUAGE set to it). Keys are pressed through the accessibility bus's keyboard synthesis, so they
reach the window as a user's keys do. Checks that every name and description is in the language;
that Alt+Shift with a button's letter opens its drop-down and an entry picked there runs; that
Shift+F10 and the Menu key open the pane's context menu; that after F10, Alt with a menu's letter
and Esc the keyboard is back in the source pane and a typed letter lands there; and that the
About box is modal, its links are reached by Tab and followed by Enter and Space, and OK closes
it. Prints one line per failed check; exits 1 when a check failed, 77 (skipped) without a window
manager to give the window the focus.
"""

import os
import shutil
import subprocess
import sys

import pyatspi
from gi.repository import Atspi

import drive_window as dw
from drive_window import check, children, describe, find, states, text_of, wait_for, walk

# Key codes of the virtual X server's default keymap (a US keyboard).
KEYS = {
    "alt": 64, "shift": 50, "esc": 9, "f10": 76, "menu": 135, "return": 36, "space": 65,
    "down": 116, "right": 114, "tab": 23,
    **{letter: code for letter, code in zip("qwertyuiop", range(24, 34))},
    **{letter: code for letter, code in zip("asdfghjkl", range(38, 47))},
    **{letter: code for letter, code in zip("zxcvbnm", range(52, 59))},
}

# Each language's letters (the Escape and Unescape buttons', the File and Help menus'), the
# buttons' captions after their copy entry is picked, and the names that the language writes as
# English does.
LANGUAGES = {
    "de": dict(escape="m", unescape="e", file="d", help="h",
               escape_copy="Maskieren & kopieren", unescape_copy="Demaskieren & kopieren",
               same={"Horizontal", "OK", "Version:", "Support:"}),
    "ar": dict(escape="e", unescape="u", file="f", help="h",
               escape_copy="ترميز ونسخ (E)", unescape_copy="فك الترميز ونسخ (U)",
               same=set()),
}

# What an English window says; none of it may be heard in another language.
ENGLISH = {
    "Source and output", "Source text:", "Source text", "Text size", "Fill progress",
    "Horizontal", "Vertical", "Actions", "Escape", "Escape modes", "Escape & Copy",
    "Paste & Escape & Copy", "Unescape", "Unescape modes", "Unescape & Copy",
    "Paste & Unescape & Copy", "It is a freeware!", "Opens the official site in the web browser",
    "Pane divider", "Output text :", "Output text", "Main menu", "File", "Exit", "Help",
    "Online Manual", "About", "Program information", "Program icon", "Version:",
    "Official site:", "Support:", "Starts a mail message to support", "OK",
}
ENGLISH_WORDS = ("the source text", "drop-down", "clipboard")

PLAIN = "<b>"
ESCAPED = "&lt;b&gt;"


def press(*names):
    """Presses the keys together, as a chord, and lets them go in the reverse order."""
    for name in names:
        Atspi.generate_keyboard_event(KEYS[name], None, Atspi.KeySynthType.PRESS)
    for name in reversed(names):
        Atspi.generate_keyboard_event(KEYS[name], None, Atspi.KeySynthType.RELEASE)


def focused(root):
    return [node for node, _ in walk(root) if "focused" in states(node)]


def window_states(window):
    state = window.getState()
    return [name for name, flag in (("active", pyatspi.STATE_ACTIVE),) if state.contains(flag)]


def focused_names(root):
    return [describe(node) for node in focused(root)]


def focus_is(root, node):
    return wait_for(lambda: focused(root) == [node])


def check_names(root, language):
    same = LANGUAGES[language]["same"]
    for node, _ in walk(root):
        check(node.name not in ENGLISH - same, f"{describe(node)} is named in English")
        description = node.description or ""
        check(not any(word in description for word in ENGLISH_WORDS),
              f"{describe(node)} is described in English: {description!r}")


def check_drop_downs(window, source, output, buttons, language):
    letters = LANGUAGES[language]
    for button, letter, caption, text, result in (
        (buttons[0], letters["escape"], letters["escape_copy"], PLAIN, ESCAPED),
        (buttons[1], letters["unescape"], letters["unescape_copy"], ESCAPED, PLAIN),
    ):
        source.queryEditableText().setTextContents(text)
        output.queryEditableText().setTextContents("")
        menu = children(button)[0]
        press("alt", "shift", letter)
        if not check(wait_for(lambda: "showing" in states(menu)),
                     f"Alt+Shift+{letter} did not open {describe(menu)}"):
            continue
        check(text_of(output) == "", "opening the drop-down ran something")
        press("down")
        press("return")
        check(wait_for(lambda: text_of(output) == result),
              f"{caption} picked by its key did not convert: {text_of(output)!r}")
        check(wait_for(lambda: button.name == caption), f"the button reads {button.name!r}")
        check(wait_for(lambda: "showing" not in states(menu)), f"{describe(menu)} stays open")
        check(focus_is(window, source), f"the focus is on {focused_names(window)}, not the source pane")


def check_context_menu(window, source):
    for keys in (("menu",), ("shift", "f10")):
        source.queryEditableText().setTextContents("ab")
        press(*keys)
        # The open menu takes the letter; Esc closes it and the pane takes the next.
        press("x")
        press("esc")
        check(focus_is(window, source), f"after {'+'.join(keys)} Esc the focus is elsewhere")
        press("y")
        wait_for(lambda: "y" in text_of(source))
        typed = text_of(source)
        check("x" not in typed and "y" in typed,
              f"{'+'.join(keys)} opened no context menu: the pane reads {typed!r}")


def check_menu_bar(window, source, language):
    letters = LANGUAGES[language]
    bar = find(window, "menu bar")
    menus = [children(title)[0] for title in children(bar)]

    def menu_open():
        return any("showing" in states(menu) for menu in menus)

    # Each key, and what it leaves on the screen before the next is pressed: a menu open, or
    # none.
    f10, right = (("f10",), True), (("right",), True)
    alt_file, alt_help = (("alt", letters["file"]), True), (("alt", letters["help"]), True)
    esc = (("esc",), False)
    for name, keys in (
        ("F10 Esc", [f10, esc]),
        ("F10 Esc Esc", [f10, esc, esc]),
        ("Alt+File Esc Alt+Help Esc Esc", [alt_file, esc, alt_help, esc, esc]),
        ("F10 Right Esc", [f10, right, esc]),
    ):
        source.queryEditableText().setTextContents("")
        for chord, opens in keys:
            press(*chord)
            check(wait_for(lambda: menu_open() == opens),
                  f"{name}: {'+'.join(chord)} left a menu {'closed' if opens else 'open'}")
        press("q")
        check(wait_for(lambda: text_of(source) == "q"),
              f"{name}, q: the source pane reads {text_of(source)!r}")
        check(focus_is(window, source), f"{name}: the focus is on {focused_names(window)}")


def opened():
    try:
        with open(os.environ["PALVERN_ATSPI_OPENED"], encoding="utf-8") as log:
            return log.read().splitlines()
    except FileNotFoundError:
        return []


def check_about_box(app, window, language):
    bar = find(window, "menu bar")
    help_menu = children(bar)[1]
    dw.do(help_menu, "ShowMenu")
    about = children(children(help_menu)[0])[-1]
    dw.do(about, "Press")
    box = wait_for(lambda: next((node for node in children(app) if node.getRoleName() == "dialog"
                                 and "showing" in states(node)), None))
    if not check(box is not None, "the About box did not come up"):
        return
    check(box.getState().contains(pyatspi.STATE_MODAL), "the About box is not modal")
    check_names(box, language)
    links = [node for node, _ in walk(box) if node.getRoleName() == "link"]
    ok = find(box, "push button")
    if not check(len(links) == 2 and ok is not None, "the About box lacks its links or OK"):
        return
    check(focus_is(box, ok), f"the About box opens on {focused_names(box)}")
    for link, key, scheme in ((links[0], "return", "http://"), (links[1], "space", "mailto:")):
        press("tab")
        if check(focus_is(box, link), f"Tab reached {focused_names(box)}, not {describe(link)}"):
            press(key)
            check(wait_for(lambda: any(url.startswith(scheme) for url in opened())),
                  f"{key} on {describe(link)} opened {opened()}")
            check("showing" in states(box), f"{key} on {describe(link)} closed the box")
    press("tab")
    check(focus_is(box, ok), f"Tab after the links reached {focused_names(box)}, not OK")
    press("return")
    check(wait_for(lambda: "showing" not in states(box)), "Enter on OK did not close the box")


def main():
    pid = int(sys.argv[1])
    language = sys.argv[2]
    if not os.environ.get("PALVERN_ATSPI_WINDOW_MANAGER"):
        print("SKIP: no window manager to give the window the focus (openbox)")
        return 77
    Atspi.Accessible.set_cache_mask(pyatspi.Registry.getDesktop(0), Atspi.Cache.NONE)
    app = dw.application(pid)
    if app is None:
        print("FAIL: the program did not come up on the accessibility bus")
        return 1
    app.set_cache_mask(Atspi.Cache.NONE)
    window = next(child for child in children(app) if child.getRoleName() == "frame")
    # The window may show a moment before its controls are on the bus.
    wait_for(lambda: len([node for node, _ in walk(window)]) > 20)
    texts = [node for node, _ in walk(window) if node.getRoleName() == "text"]
    buttons = [node for node, _ in walk(window) if node.getRoleName() == "push button"]
    if not check(len(texts) == 2 and len(buttons) == 2, "the panes or buttons are missing"):
        return 1
    source, output = texts
    # A window manager may leave a new window unfocused on a busy machine; the user then brings
    # it forward, here through the window manager as a pager does, or by giving it the X input
    # focus directly (xdotool, where installed).
    for command in ("windowactivate", "windowfocus"):
        if wait_for(lambda: focused(window) == [source], 5) or not shutil.which("xdotool"):
            break
        subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                        "--name", ".", command, "--sync"], check=False, timeout=30)
    if not check(focus_is(window, source),
                 f"the window starts with the focus on {focused_names(window)}, "
                 f"the window {sorted(states(window) | set(window_states(window)))}"):
        return 1
    check_names(window, language)
    check_drop_downs(window, source, output, buttons, language)
    check_context_menu(window, source)
    check_menu_bar(window, source, language)
    check_about_box(app, window, language)
    print(f"{len(dw.failures)} checks failed" if dw.failures else "all checks passed")
    return 1 if dw.failures else 0


if __name__ == "__main__":
    # Ends at once: the accessibility library's threads are not waited for.
    status = main()
    sys.stdout.flush()
    sys.stderr.flush()
    os._exit(status)

"""Drives the program's window across the accessibility bus, as a screen reader would.

Run by run-on-bus.sh with the program's process id: finds the program on the AT-SPI desktop,
walks its tree (every element named, no element of unknown role, the source pane before the
output pane), presses the action buttons, opens their drop-downs and picks from them, reads
and writes the panes through the Text interfaces, follows the output pane's text-changed events, and opens the About box to check that its
labels are related to the texts they label. Prints the tree it found and one line per failed
check; exits 1 when a check failed.
"""

import os
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

PLAIN = '<a href="x">Tom & Jerry\'s</a>'
ESCAPED = "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def wait_for(probe, seconds=20):
    """Polls probe() until it gives something true; returns that, or None on time-out."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = probe()
        except Exception:  # the tree may change under the walk
            value = None
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(0.05)


def children(node):
    return [child for child in node if child is not None]


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        yield from walk(child, depth + 1)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do(node, name):
    """Runs the node's action of that name; returns whether the call came back."""
    names = actions(node)
    if not check(name in names, f"{describe(node)} offers no {name}"):
        return False
    return node.queryAction().doAction(names.index(name))


def states(node):
    state = node.getState()
    return {
        label
        for label, flag in (
            ("showing", pyatspi.STATE_SHOWING),
            ("focusable", pyatspi.STATE_FOCUSABLE),
            ("focused", pyatspi.STATE_FOCUSED),
        )
        if state.contains(flag)
    }


def relations(node):
    found = {}
    for relation in node.getRelationSet():
        kind = relation.getRelationType().value_nick
        found[kind] = [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return found


def describe(node):
    return f"{node.getRoleName()} {node.name!r}"


def print_tree(root, title):
    print(f"--- {title}")
    for node, depth in walk(root):
        extra = []
        if actions(node):
            extra.append("actions=" + ",".join(actions(node)))
        if states(node):
            extra.append("[" + ",".join(sorted(states(node))) + "]")
        for kind, targets in relations(node).items():
            if kind in ("label-for", "labelled-by"):
                extra.append(f"{kind}={','.join(targets)}")
        print("  " * depth + describe(node), " ".join(extra))


def find(root, role, name=None):
    for node, _ in walk(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def application(pid):
    def probe():
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app.get_process_id() == pid and any(
                child.getRoleName() == "frame" for child in children(app)
            ):
                return app
        return None

    return wait_for(probe, 30)


def check_tree(window):
    nodes = [node for node, _ in walk(window)]
    for node in nodes:
        role = node.getRoleName()
        check(role != "unknown", f"{describe(node)} has no role")
        # Fillers only lay out their children; screen readers pass over them.
        if role != "filler":
            check(node.name.strip() != "", f"{role} below {describe(node.parent)} has no name")

    panes = [node.name for node in nodes if node.getRoleName() == "text"]
    check(panes == ["Source text", "Output text"], f"the panes come in the order {panes}")
    splitter = find(window, "split pane")
    if check(splitter is not None, "no split pane"):
        parts = [child.getRoleName() for child in children(splitter)]
        check(parts[1:2] == ["separator"], f"the split pane holds {parts}")

    for name in ("Escape", "Unescape"):
        button = find(window, "push button", name)
        if check(button is not None, f"no {name} button"):
            check(actions(button) == ["Press", "ShowMenu"], f"{name} offers {actions(button)}")
            check("focusable" not in states(button), f"{name} takes the focus")


def check_panes(window):
    source = find(window, "text", "Source text")
    output = find(window, "text", "Output text")
    escape = find(window, "push button", "Escape")
    unescape = find(window, "push button", "Unescape")
    if not (source and output and escape and unescape):
        return check(False, "the panes or buttons are missing")

    source.queryEditableText().setTextContents(PLAIN)
    check(text_of(source) == PLAIN, f"the source pane reads {text_of(source)!r}")
    do(escape, "Press")
    check(wait_for(lambda: text_of(output) == ESCAPED), "Press on Escape did not escape")

    # What is written into the output pane is replaced by the next conversion.
    output.queryEditableText().setTextContents("typed over")
    check(text_of(output) == "typed over", f"the output pane reads {text_of(output)!r}")
    source.queryEditableText().setTextContents(ESCAPED)
    do(unescape, "Press")
    check(wait_for(lambda: text_of(output) == PLAIN), "Press on Unescape did not unescape")

    # The drop-down opens and the call returns while it is open; picking an entry switches the
    # mode and runs it, and the menu closes.
    for button, entry, source_text, result in (
        (escape, "Escape & Copy", PLAIN, ESCAPED),
        (unescape, "Unescape & Copy", ESCAPED, PLAIN),
    ):
        source.queryEditableText().setTextContents(source_text)
        output.queryEditableText().setTextContents("")
        check(do(button, "ShowMenu") is not None, f"ShowMenu on {describe(button)} failed")
        menu = children(button)[0] if children(button) else None
        if not check(menu is not None, f"{describe(button)} has no menu"):
            continue
        check(wait_for(lambda: "showing" in states(menu)), f"{describe(menu)} did not show")
        item = find(menu, "menu item", entry)
        if check(item is not None, f"{describe(menu)} has no {entry}"):
            do(item, "Press")
            check(wait_for(lambda: text_of(output) == result), f"{entry} did not convert")
            check(wait_for(lambda: button.name == entry), f"the button reads {button.name!r}")
            check(wait_for(lambda: "showing" not in states(menu)), f"{describe(menu)} stays open")


def check_change_events(window):
    """The output pane's text-changed events give what a conversion removed and inserted, with
    their true lengths: nothing removed from an empty pane, the old text's length otherwise."""
    source = find(window, "text", "Source text")
    output = find(window, "text", "Output text")
    # The first button, whatever mode its drop-down left it in.
    escape = find(window, "push button")
    events = []

    def record(event):
        if event.source == output:
            events.append((event.type.split(":")[-1], event.detail1, event.detail2))

    listener = Atspi.EventListener.new(record)
    listener.register("object:text-changed")
    context = GLib.MainContext.default()

    def pump_until(condition):
        return wait_for(lambda: context.iteration(False) and False or condition())

    output.queryEditableText().setTextContents("")
    pump_until(lambda: text_of(output) == "")
    for text, removed in (("abc", None), ("abcdefg", 3), ("x", 7)):
        source.queryEditableText().setTextContents(text)
        events.clear()
        do(escape, "Press")
        expected = ([("delete", 0, removed)] if removed else []) + [("insert", 0, len(text))]
        check(pump_until(lambda: events == expected),
              f"converting {text!r} sent {events}, not {expected}")
    listener.deregister("object:text-changed")


def check_about_box(app, window):
    help_menu = find(window, "menu item", "Help")
    if not check(help_menu is not None, "no Help menu"):
        return
    do(help_menu, "ShowMenu")
    about = find(help_menu, "menu item", "About")
    if not check(about is not None, "no About entry"):
        return
    do(about, "Press")
    box = wait_for(lambda: find(app, "dialog", "About"))
    if not check(box is not None, "the About box did not come up"):
        return
    check(wait_for(lambda: "showing" in states(box)), "the About box does not show")
    print_tree(box, "About box")
    # Each caption labels the text beside it, and that text is labelled by it; the links keep
    # their own texts as their names.
    links = [node for node, _ in walk(box) if node.getRoleName() == "link"]
    for label, target in zip(("Version:", "Official site:", "Support:"),
                             [find(box, "label", "1.0")] + links):
        node = find(box, "label", label)
        if check(node is not None and target is not None, f"no {label} or what it labels"):
            check(relations(node).get("label-for") == [target.name],
                  f"{label} labels {relations(node).get('label-for')}")
            check(relations(target).get("labelled-by") == [label],
                  f"{describe(target)} is labelled by {relations(target).get('labelled-by')}")
            check(target.name != label, f"{describe(target)} is named after its caption")
    ok = find(box, "push button", "OK")
    if check(ok is not None, "no OK button"):
        do(ok, "Press")
        check(wait_for(lambda: find(app, "dialog", "About") is None
                       or "showing" not in states(find(app, "dialog", "About"))),
              "OK did not close the About box")


def main():
    pid = int(sys.argv[1])
    Atspi.Accessible.set_cache_mask(pyatspi.Registry.getDesktop(0), Atspi.Cache.NONE)
    app = application(pid)
    if app is None:
        print("FAIL: the program did not come up on the accessibility bus")
        return 1
    app.set_cache_mask(Atspi.Cache.NONE)
    window = next(child for child in children(app) if child.getRoleName() == "frame")
    check(wait_for(lambda: "showing" in states(window)), "the window does not show")
    # The window may show a moment before its controls are on the bus.
    check(wait_for(lambda: len([node for node, _ in walk(window)]) > 20), "the window is empty")
    print_tree(window, "window")
    check_tree(window)
    check_panes(window)
    check_change_events(window)
    check_about_box(app, window)
    print(f"{len(failures)} checks failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    # Ends at once: the accessibility library's threads are not waited for.
    status = main()
    sys.stdout.flush()
    sys.stderr.flush()
    os._exit(status)

#!/usr/bin/env python3
"""Checks the layer table: every include of a project folder ("..." or <...>) and every link of a
library folder's CMakeLists.txt reaches only its own folder, foundation/ or a folder its own row
names. A folder does not inherit what the folders it uses may use. Prints each offending line and
exits 1; exits 0 when the table holds.

usage: check_layers.py [SOURCE_DIR]
"""
import os
import re
import sys

# Library folder -> the folders its row names. foundation/ is open to every row; tests/ and bench/ are
# not libraries. A deeper folder without a row (shell/ul/, app/editors/) belongs to its parent's row.
SAMPLE = ["sample/base", "sample/channel", "sample/convert", "sample/buffer"]
FRAMEWORK = ["framework/core", "framework/midi", "framework/gui"]
LAYERS = {
    "foundation": [],
    "framework/core": [],
    "framework/midi": ["framework/core", "midi"],
    "framework/gui": ["framework/core"],
    **{folder: SAMPLE[:index] for index, folder in enumerate(SAMPLE)},  # the earlier sample folders
    "model": SAMPLE,
    "midi": ["model"],
    "audio": SAMPLE + ["model"],
    "domain": ["model", "midi", "audio"] + SAMPLE + ["framework/core", "framework/midi"],
    "shell": FRAMEWORK,
}
LAYERS["app"] = sorted(LAYERS)  # everything above
EVERY_ROW = "foundation"

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
# The commands that name a library and what it links: qm_library(NAME ... DEPENDS ...) and
# target_link_libraries(NAME ...).
LINK_COMMAND = re.compile(r"\b(qm_library|target_link_libraries)\s*\(([^()]*)\)")
COMMENT = re.compile(r"#.*")


def folder_of(path):
    """The table's folder a source-relative path lies in, or None outside every folder."""
    parts = path.replace(os.sep, "/").split("/")
    for depth in (2, 1):
        folder = "/".join(parts[:depth])
        if len(parts) > depth and folder in LAYERS:
            return folder
    return None


def may_use(folder, target):
    return target in (folder, EVERY_ROW) or target in LAYERS[folder]


def files_of(source_dir, folder, accept):
    """The accepted files under a folder that belong to its row (not to a deeper folder's row)."""
    for directory, _, names in sorted(os.walk(os.path.join(source_dir, folder))):
        for name in sorted(names):
            path = os.path.join(directory, name)
            if accept(name) and folder_of(os.path.relpath(path, source_dir)) == folder:
                yield path


def include_violations(source_dir):
    found = []
    for folder in LAYERS:
        for path in files_of(source_dir, folder, lambda name: name.endswith(SOURCE_SUFFIXES)):
            directory = os.path.dirname(path)
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quoted, angled = match.groups()
                    included = quoted or angled
                    # A quoted name beside the including file stays in its folder.
                    if quoted and os.path.exists(os.path.join(directory, quoted)):
                        beside = os.path.normpath(os.path.join(directory, quoted))
                        target = folder_of(os.path.relpath(beside, source_dir))
                    else:
                        target = folder_of(included)
                    if target is None or may_use(folder, target):
                        continue
                    shown = f'"{included}"' if quoted else f"<{included}>"
                    found.append(f"{os.path.relpath(path, source_dir)}:{number}: {folder}/ may not include "
                                 f"{shown} ({target}/)")
    return found


def link_commands(path):
    """(line, command, [arguments]) of each link command of a CMakeLists.txt."""
    with open(path, encoding="utf-8") as text:
        content = "\n".join(COMMENT.sub("", line) for line in text.read().splitlines())
    for match in LINK_COMMAND.finditer(content):
        yield content.count("\n", 0, match.start()) + 1, match.group(1), match.group(2).split()


def link_violations(source_dir):
    lists = {folder: list(files_of(source_dir, folder, lambda name: name == "CMakeLists.txt")) for folder in LAYERS}
    # Each library -> the folder that declares it. Targets declared otherwise (generated data, packages)
    # are outside the table.
    owner = {}
    for folder, paths in lists.items():
        for path in paths:
            for _, command, arguments in link_commands(path):
                if command == "qm_library" and arguments:
                    owner[arguments[0]] = folder
    found = []
    for folder, paths in lists.items():
        for path in paths:
            for line, _, arguments in link_commands(path):
                for linked in arguments[1:]:
                    target = owner.get(linked)
                    if target is None or may_use(folder, target):
                        continue
                    found.append(f"{os.path.relpath(path, source_dir)}:{line}: {folder}/ may not link "
                                 f"{linked} ({target}/)")
    return found


def main():
    source_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = include_violations(source_dir) + link_violations(source_dir)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) or link(s) against the layer table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the layer table: every #include "..." of a library folder reaches only its own folder or
a folder the table lets it use (directly, or through a folder it may use). Prints each offending
file and line and exits 1; exits 0 when the table holds.

usage: check_layers.py [SOURCE_DIR]
"""
import os
import re
import sys

# Library folder -> the folders it may include (the folders those may include come with them).
# app/ (with app/controls/ and app/editors/) may use everything; tests/ and bench/ are not libraries.
SAMPLE = ["sample/base", "sample/channel", "sample/convert", "sample/buffer"]
LAYERS = {
    "foundation": [],
    "framework/core": ["foundation"],
    "framework/midi": ["framework/core", "midi"],
    "framework/gui": ["framework/core"],
    "sample/base": ["foundation"],
    "sample/channel": ["foundation", "sample/base"],
    "sample/convert": ["foundation", "sample/base", "sample/channel"],
    "sample/buffer": ["foundation", "sample/base", "sample/channel", "sample/convert"],
    "model": ["foundation"] + SAMPLE,
    "midi": ["foundation", "model"],
    "audio": SAMPLE + ["model"],
    "domain": ["model", "midi", "audio"] + SAMPLE + ["framework/core", "framework/midi"],
    "shell": ["framework/core", "framework/midi", "framework/gui"],
}
UNCHECKED = ["app"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def allowed_closure():
    closure = {}
    for folder in LAYERS:
        seen, todo = {folder}, list(LAYERS[folder])
        while todo:
            used = todo.pop()
            if used not in seen:
                seen.add(used)
                todo.extend(LAYERS[used])
        closure[folder] = seen
    return closure


def folder_of(path):
    """The table's folder a source-relative path lies in, or None outside every folder."""
    parts = path.replace(os.sep, "/").split("/")
    for depth in (2, 1):
        folder = "/".join(parts[:depth])
        if len(parts) > depth and (folder in LAYERS or folder in UNCHECKED):
            return folder
    return None


def violations(source_dir):
    closure = allowed_closure()
    found = []
    for folder in sorted(LAYERS):
        root = os.path.join(source_dir, folder)
        for directory, _, files in sorted(os.walk(root)):
            for name in sorted(files):
                path = os.path.join(directory, name)
                # A deeper folder with a row of its own is checked under that row.
                if not name.endswith(SOURCE_SUFFIXES) or folder_of(os.path.relpath(path, source_dir)) != folder:
                    continue
                with open(path, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        # A name beside the including file stays in its folder.
                        if os.path.exists(os.path.join(directory, included)):
                            target = folder_of(os.path.relpath(os.path.normpath(os.path.join(directory, included)), source_dir))
                        else:
                            target = folder_of(included)
                        if target is None or target in closure[folder]:
                            continue
                        found.append(f"{os.path.relpath(path, source_dir)}:{number}: {folder}/ may not include "
                                     f"\"{included}\" ({target}/)")
    return found


def main():
    source_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(source_dir)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layer table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

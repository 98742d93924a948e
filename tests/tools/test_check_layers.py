#!/usr/bin/env python3
"""Checks the layer check on a tiny source tree: a clean tree passes; a forbidden include and a
forbidden link each fail it, named with their file and line."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "tools", "check_layers.py")

# A clean tree: each folder uses foundation/ and the folders of its own row, with both include forms.
CLEAN = {
    "foundation/Text.h": "#pragma once\n#include <string>\n",
    "foundation/CMakeLists.txt": "qm_library(qm_foundation SOURCES Text.cpp DEPENDS Threads::Threads)\n",
    "framework/core/Value.h": '#pragma once\n#include "foundation/Text.h"\n',
    "framework/core/CMakeLists.txt": "qm_library(qm_framework_core SOURCES Value.cpp DEPENDS qm_foundation)\n",
    "framework/gui/Panel.h": '#pragma once\n#include <framework/core/Value.h>\n',
    "framework/gui/CMakeLists.txt": "qm_library(qm_framework_gui SOURCES Panel.cpp DEPENDS qm_framework_core)\n",
    "sample/base/Frame.h": '#pragma once\n#include "foundation/Text.h"\n',
    "sample/base/CMakeLists.txt": "qm_library(qm_sample_base SOURCES Frame.cpp DEPENDS qm_foundation)\n",
    "model/Pattern.h": ('#pragma once\n#include "Tick.h"\n#include <sample/base/Frame.h>\n'
                        '#include "presets/PresetData.h"\n'),
    "model/Tick.h": "#pragma once\n",
    "model/CMakeLists.txt": (
        "# The entities.\n"
        "qm_library(qm_model SOURCES Pattern.cpp\n"
        "           DEPENDS qm_foundation qm_sample_base qm_preset_data)\n"),
    "shell/ul/Dialog.cpp": '#include "framework/gui/Panel.h"\n#include <QtWidgets/QDialog>\n',
    "shell/CMakeLists.txt": "qm_library(qm_shell SOURCES ul/Dialog.cpp DEPENDS qm_framework_gui Qt6::Widgets)\n",
    "app/editors/Grid.cpp": '#include "model/Pattern.h"\n#include "shell/ul/Dialog.h"\n',
    "app/editors/CMakeLists.txt": "qm_library(qm_app_editors SOURCES Grid.cpp DEPENDS qm_model qm_shell)\n",
}

# shell/ may use the framework, which may use foundation/, but shell's row does not name model/; nor
# does model's row name the framework.
FORBIDDEN_INCLUDE = ("shell/ul/Dialog.cpp", "#include <model/Pattern.h>\n")
FORBIDDEN_LINK = ("model/CMakeLists.txt", "target_link_libraries(qm_model PUBLIC qm_framework_core)\n")


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        for name, text in CLEAN.items():
            self.write(name, text, "w")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text, mode):
        path = os.path.join(self.tmp.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, mode) as f:
            f.write(text)

    def check(self):
        return subprocess.run([sys.executable, CHECK, self.tmp.name], capture_output=True, text=True)

    def test_a_clean_tree_passes(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_a_forbidden_include_and_a_forbidden_link_are_both_named(self):
        self.write(*FORBIDDEN_INCLUDE, "a")
        self.write(*FORBIDDEN_LINK, "a")
        result = self.check()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [
            "shell/ul/Dialog.cpp:3: shell/ may not include <model/Pattern.h> (model/)",
            "model/CMakeLists.txt:4: model/ may not link qm_framework_core (framework/core/)",
        ])


if __name__ == "__main__":
    unittest.main()

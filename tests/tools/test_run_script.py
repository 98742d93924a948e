#!/usr/bin/env python3
"""Checks what ./run starts the editor on, without building: the script runs in a copy of the project
whose dependency installer does nothing, whose cmake makes a stand-in editor that records its arguments,
and whose card generator is the real one."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

FAKE_CMAKE = """#!/bin/sh
# Configures nothing; a build makes an editor that writes down its arguments.
if [ "$1" = "--build" ]; then
  mkdir -p "$2/app"
  cat > "$2/app/qm530-rhythm-editor" <<'END'
#!/bin/sh
printf '%s\\n' "$@" > "STARTED"
END
  chmod +x "$2/app/qm530-rhythm-editor"
fi
"""

def executable(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def tree(folder):
    found = []
    for root, dirs, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, name), folder) for name in dirs + files]
    return sorted(found)


class RunScriptTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        base = self.tmp.name
        self.project = os.path.join(base, "project")
        os.makedirs(os.path.join(self.project, "tools"))
        shutil.copy(os.path.join(ROOT, "run"), self.project)
        shutil.copy(os.path.join(ROOT, "tools", "make_card.py"), os.path.join(self.project, "tools"))
        executable(os.path.join(self.project, "tools", "install-deps.sh"), "#!/bin/sh\nexit 0\n")
        bin_folder = os.path.join(base, "bin")
        os.makedirs(bin_folder)
        self.started = os.path.join(base, "started")
        executable(os.path.join(bin_folder, "cmake"), FAKE_CMAKE.replace("STARTED", self.started))
        self.env = dict(os.environ, PATH=bin_folder + os.pathsep + os.environ["PATH"])
        self.work = os.path.join(base, "work")
        os.makedirs(self.work)

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, *args):
        return subprocess.run([os.path.join(self.project, "run"), *args], cwd=self.work, env=self.env,
                              capture_output=True, text=True, timeout=60)

    def editor_arguments(self):
        if not os.path.exists(self.started):
            return None
        with open(self.started) as f:
            option, folder = f.read().splitlines()
        # The editor runs in the project folder.
        return [option, os.path.normpath(os.path.join(self.project, folder))]

    def test_without_a_folder_the_editor_starts_on_a_demo_card(self):
        result = self.run_script()
        self.assertEqual(result.returncode, 0, result.stderr)
        demo = os.path.join(self.project, "build", "run", "demo-card")
        self.assertTrue(os.path.isdir(os.path.join(demo, "MARVEK", "QM0")))
        self.assertEqual(self.editor_arguments(), ["--drive", demo])

    def test_a_card_given_by_a_relative_path_is_opened_as_it_is(self):
        card = os.path.join(self.work, "card")
        subprocess.run(["python3", os.path.join(ROOT, "tools", "make_card.py"), card], check=True,
                       capture_output=True)
        before = tree(card)
        result = self.run_script("card")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.editor_arguments(), ["--drive", card])
        self.assertEqual(tree(card), before)
        self.assertFalse(os.path.exists(os.path.join(self.project, "build", "run", "demo-card")))

    def test_a_folder_that_is_not_a_card_is_left_alone(self):
        folder = os.path.join(self.work, "photos")
        os.makedirs(folder)
        with open(os.path.join(folder, "holiday.jpg"), "w") as f:
            f.write("not a card")
        for given in (folder, "photos/", os.path.join(self.work, "no-such-folder"), ""):
            with self.subTest(given=given):
                result = self.run_script(given)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("not a card", result.stderr)
                self.assertEqual(tree(self.work), ["photos", "photos/holiday.jpg"])
                self.assertIsNone(self.editor_arguments())


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Starts the editor on scripts broken so that start-up fails once the main panel's controls exist. Each start
must show its box and, once the box is answered with Return, end with status 1 and no sanitizer report.

Arguments: editor program, its script folder, make_card.py, folder for the runs' output.
"""

import os
import re
import shutil
import subprocess
import sys
import time

import road

# Each broken script: what is wrong, and the edits (text, replacement) of the authored script, each made once.
BROKEN = [
    ("a pattern view far off the panel", [
        ("<name>presetPattern</name><position>208,72</position>",
         "<name>presetPattern</name><position>2147483000,72</position>"),
        ("<name>number</name><position>0,0</position>", "<name>number</name><position>2000,0</position>"),
    ]),
    ("a value the script does not have", [
        ("<valueRef>vs.patternEdit.currentBank</valueRef>", "<valueRef>vs.patternEdit.nothing</valueRef>"),
    ]),
    ("a control no script may build", [
        ('<control><type>modifiedListener</type>',
         '<control><type>protoListControl</type><name>proto</name><position>0,0</position><size>1,1</size>'
         '</control>\n  <control><type>modifiedListener</type>'),
    ]),
]

SANITIZER_REPORT = re.compile(r"ERROR: \w+Sanitizer|runtime error:")
REPORT_LINES = 30
SYSTEM_LEAKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "system-leaks.supp")
# Bounds of one start: until its box, and from the box to the end of the process.
BOX_TIMEOUT = 40
EXIT_TIMEOUT = 20


def program_folder(program, script_folder, folder, edits):
    """Answers a copy of the program (a hard link where the file system allows) in `folder`, beside a copy of
    its script folder with the script edited."""
    shutil.rmtree(folder, ignore_errors=True)
    scripts = os.path.join(folder, "Script", "QMX")
    shutil.copytree(script_folder, scripts)
    script = os.path.join(scripts, "Script.xml")
    with open(script, encoding="latin-1") as f:
        text = f.read()
    for old, new in edits:
        assert old in text, "the script has no %r" % old
        text = text.replace(old, new, 1)
    with open(script, "w", encoding="latin-1") as f:
        f.write(text)
    copy = os.path.join(folder, os.path.basename(program))
    try:
        os.link(program, copy)
    except OSError:
        shutil.copy2(program, copy)
    return copy


def answer_boxes(process):
    """Presses Return on each box the editor shows until it ends; answers how many it showed."""
    answered = 0
    deadline = time.monotonic() + BOX_TIMEOUT
    while process.poll() is None and time.monotonic() < deadline:
        box = road.message_box()
        if box is None:
            time.sleep(0.1)
            continue
        try:
            road.xdo("windowfocus", "--sync", box)
            road.xdo("key", "Return")
        except subprocess.CalledProcessError:
            continue    # the box went while it was being answered
        answered += 1
        deadline = time.monotonic() + EXIT_TIMEOUT
        while box in road.visible_windows() and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
    return answered


def start(program, card, folder):
    """Runs the program on the card to its end, answering its boxes; answers what went wrong, if anything."""
    work = os.path.join(folder, "work")
    env = road.private_environment(work)
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), "suppressions=" + SYSTEM_LEAKS]))
    log_path = os.path.join(folder, "editor.log")
    with open(log_path, "w") as log:
        process = subprocess.Popen([program, "--drive", card], env=env, stdout=log, stderr=subprocess.STDOUT)
        answered, ended = 0, False
        try:
            answered = answer_boxes(process)
            process.wait(timeout=1)
            ended = True
        except subprocess.TimeoutExpired:
            pass
        finally:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=10)
    if not ended:
        if answered:
            return "did not end within %d s of the last of its %d boxes" % (EXIT_TIMEOUT, answered)
        return "showed no box and did not end within %d s" % BOX_TIMEOUT
    with open(log_path, errors="replace") as f:
        output = f.read()
    problems = []
    if not answered:
        problems.append("showed no box")
    if process.returncode != 1:
        problems.append("ended with status %d" % process.returncode)
    report = SANITIZER_REPORT.search(output)
    if report:
        lines = output[output.rfind("\n", 0, report.start()) + 1:].splitlines()[:REPORT_LINES]
        problems.append("wrote a sanitizer report (all of it in %s):\n%s" %
                        (log_path, "\n".join(line[:160] for line in lines)))
    return "; ".join(problems)


def main():
    program, script_folder, make_card_script, artefacts = sys.argv[1:5]
    os.makedirs(artefacts, exist_ok=True)
    shutil.rmtree(os.path.join(artefacts, "card"), ignore_errors=True)
    card = road.make_card(make_card_script, os.path.join(artefacts, "card"))
    failures = []
    with road.VirtualDisplay(artefacts):
        for i, (what, edits) in enumerate(BROKEN):
            folder = os.path.join(artefacts, "start%d" % (i + 1))
            copy = program_folder(program, script_folder, os.path.join(folder, "program"), edits)
            problem = start(copy, card, folder)
            # Only the editor's output is kept.
            shutil.rmtree(os.path.dirname(copy))
            shutil.rmtree(os.path.join(folder, "work"))
            print("%s: %s" % (what, problem or "box, then status 1"))
            if problem:
                failures.append("%s: %s" % (what, problem))
    assert not failures, "\n".join(failures)
    return 0


if __name__ == "__main__":
    sys.exit(main())

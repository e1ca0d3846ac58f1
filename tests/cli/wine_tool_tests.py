#!/usr/bin/python3
"""quendra-tag.exe under Wine, run as a user runs it: arguments reach it as
UTF-16 and must arrive as the same UTF-8 texts, and what it prints must be
UTF-8 byte for byte.

Usage: wine_tool_tests.py --list
       wine_tool_tests.py --tool quendra-tag.exe --wine-run scripts/wine-run.sh CASE
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

import mutagen.id3 as mid3

NAME = "\u00fc\u6f22 song.mp3"
V1_TITLE = "Gr\u00fc\u00dfe"
V2_TITLE = "\u6f22\u5b57 \u2713 \U0001f3b5"
AUDIO = b"\xff\xfb\x90\x64" + bytes(range(256)) * 4


class Tool:
    def __init__(self, tool, wine_run, folder):
        self.command = [wine_run, tool]
        self.folder = folder

    def __call__(self, *arguments):
        # Wine turns the arguments into UTF-16 from the locale's UTF-8; file
        # names are relative to the folder, which Wine sees as a drive path.
        env = dict(os.environ, LC_ALL="C.UTF-8")
        return subprocess.run(self.command + list(arguments), cwd=self.folder, env=env,
                              capture_output=True)


def unicode_names_and_texts(tool, folder):
    with open(os.path.join(folder, NAME), "wb") as f:
        f.write(AUDIO)
    result = tool("set", "v1.title=" + V1_TITLE, "v2.title=" + V2_TITLE, "v2.artist=A", NAME)
    assert result.returncode == 0, result.stderr
    shown = json.loads(tool("show", "--json", NAME).stdout.decode("utf-8"))
    assert shown[0]["file"] == NAME, shown
    assert shown[0]["id3v1"]["title"] == V1_TITLE, shown
    assert shown[0]["id3v2"]["title"] == V2_TITLE, shown
    # Another tagger reads what the Windows build wrote.
    assert str(mid3.ID3(os.path.join(folder, NAME))["TIT2"]) == V2_TITLE


def plain_listing_is_utf8(tool, folder):
    with open(os.path.join(folder, NAME), "wb") as f:
        f.write(AUDIO)
    assert tool("set", "v2.title=" + V2_TITLE, NAME).returncode == 0
    out = tool("show", NAME).stdout
    assert ("    Title:        " + V2_TITLE + "\n").encode("utf-8") in out, out
    assert b"\r\n" not in out, out


def failures_have_status_and_one_line(tool, folder):
    good = os.path.join(folder, "good.mp3")
    with open(good, "wb") as f:
        f.write(AUDIO)
    result = tool("set", "v1.artist=Someone", "missing.mp3", "good.mp3")
    assert result.returncode == 1, result
    assert result.stderr == b"quendra-tag: Can't open the file missing.mp3!\n", result.stderr
    with open(good, "rb") as f:
        assert f.read()[-128:][:3] == b"TAG"
    assert tool("set", "v1.year=99", "good.mp3").returncode == 2


def help_and_version(tool, folder):
    assert tool("--version").stdout.startswith(b"quendra-tag ")
    result = tool("--help")
    assert result.returncode == 0 and b"strip" in result.stdout, result


CASES = {f.__name__: f for f in (unicode_names_and_texts, plain_listing_is_utf8,
                                 failures_have_status_and_one_line, help_and_version)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--tool")
    parser.add_argument("--wine-run")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args()
    if args.list:
        print(";".join(CASES), end="")
        return 0
    folder = tempfile.mkdtemp(prefix="quendra-wine-tool-")
    try:
        CASES[args.case](Tool(os.path.abspath(args.tool), os.path.abspath(args.wine_run), folder),
                         folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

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

    def __call__(self, *arguments, stdout=subprocess.PIPE):
        # Wine turns the arguments into UTF-16 from the locale's UTF-8; file
        # names are relative to the folder, which Wine sees as a drive path.
        env = dict(os.environ, LC_ALL="C.UTF-8")
        return subprocess.run(self.command + list(arguments), cwd=self.folder, env=env,
                              stdout=stdout, stderr=subprocess.PIPE, timeout=60)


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


def v1_block(title, track=0, comment=b""):
    block = bytearray(128)
    block[0:3] = b"TAG"
    block[3:3 + len(title)] = title
    block[97:97 + len(comment)] = comment
    if track:
        block[125], block[126] = 0, track
    block[127] = 17
    return bytes(block)


def write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def output_that_cannot_be_written(tool, folder):
    write(folder, "a.mp3", AUDIO)
    for arguments in (["show", "a.mp3"], ["--version"]):
        with open("/dev/full", "wb") as full:
            result = tool(*arguments, stdout=full)
        assert result.returncode == 1, (arguments, result)
        assert b"quendra-tag: can't write to the standard output\n" in result.stderr, result.stderr


def plain_show_escapes_control_characters(tool, folder):
    path = write(folder, "a.mp3", AUDIO)
    tag = mid3.ID3()
    tag.add(mid3.TIT2(encoding=3, text="Evil\x1b[2J\nArtist:       Fake"))
    tag.save(path, v2_version=3)
    out = tool("show", "a.mp3").stdout
    assert b"    Title:        Evil\\x1B[2J\\nArtist:       Fake\n" in out, out
    assert b"\x1b" not in out, out
    shown = json.loads(tool("show", "--json", "a.mp3").stdout.decode("utf-8"))
    assert shown[0]["id3v2"]["title"] == "Evil\x1b[2J\nArtist:       Fake", shown


def v1_values_that_do_not_fit(tool, folder):
    path = write(folder, "a.mp3", AUDIO + v1_block(b"Old"))
    original = read(path)
    long_title = "T\u00eftle " + "x" * 30
    result = tool("set", "v1.title=" + long_title, "v2.title=New", "a.mp3")
    assert result.returncode == 2, result
    assert "is 36 characters long; ID3v1 holds 30".encode("utf-8") in result.stderr, result.stderr
    assert read(path) == original
    result = tool("set", "--truncate", "v1.title=" + long_title, "v1.artist=\u6f22", "a.mp3")
    assert result.returncode == 0, result
    assert result.stderr.count(b"\n") == 2, result.stderr
    assert b"cut to 30 characters" in result.stderr, result.stderr
    v1 = json.loads(tool("show", "--json", "a.mp3").stdout.decode("utf-8"))[0]["id3v1"]
    assert v1["title"] == long_title[:30] and v1["artist"] == "?", v1


def copy_to_v2_keeps_what_v1_only_cut(tool, folder):
    long_title = "A title much longer than thirty characters"
    path = write(folder, "a.mp3", AUDIO + v1_block(long_title[:30].encode(), track=3))
    tag = mid3.ID3()
    tag.add(mid3.TIT2(encoding=0, text=long_title))
    tag.add(mid3.TRCK(encoding=0, text="3/12"))
    tag.save(path, v2_version=3)
    original = read(path)
    result = tool("copy", "to-v2", "a.mp3")
    assert result.returncode == 0, result
    assert result.stdout == b"a.mp3: nothing to copy to ID3v2\n", result.stdout
    assert read(path) == original


def symbolic_link_is_followed(tool, folder):
    """Wine shows a link of the host's file system as a plain file; the
    file it names is the one that grows, and the link stays."""
    real = write(folder, "real.mp3", AUDIO)
    os.symlink("real.mp3", os.path.join(folder, "link.mp3"))
    result = tool("set", "v2.comment=" + "c" * 600, "link.mp3")
    assert result.returncode == 0, result
    assert os.path.islink(os.path.join(folder, "link.mp3"))
    assert [str(f) for f in mid3.ID3(real).getall("COMM")] == ["c" * 600]
    assert read(real).endswith(AUDIO)
    assert sorted(os.listdir(folder)) == ["link.mp3", "real.mp3"], os.listdir(folder)


def left_overs_of_dead_writers_are_removed(tool, folder):
    write(folder, "a.mp3", AUDIO)
    write(folder, ".quendra-999999996-0.tmp", b"partial")
    write(folder, ".quendra-x-0.tmp", b"not ours")
    result = tool("set", "v2.title=Grown", "a.mp3")
    assert result.returncode == 0, result
    assert sorted(os.listdir(folder)) == [".quendra-x-0.tmp", "a.mp3"], os.listdir(folder)


def fifo_is_left_alone(tool, folder):
    """Reading a FIFO would wait for a writer that never comes."""
    os.mkfifo(os.path.join(folder, "pipe.mp3"))
    for arguments in (["show", "pipe.mp3"], ["set", "v2.title=X", "pipe.mp3"]):
        result = tool(*arguments)
        assert result.returncode == 1, result
        assert result.stderr == b"quendra-tag: pipe.mp3: not a regular file (a folder, a device " \
            b"or a FIFO); left alone\n", result.stderr


def long_name_grows(tool, folder):
    name = "n" * 251 + ".mp3"
    write(folder, name, AUDIO)
    result = tool("set", "v2.title=" + "t" * 100, name)
    assert result.returncode == 0, result
    assert read(os.path.join(folder, name)).endswith(AUDIO)
    assert os.listdir(folder) == [name], os.listdir(folder)


def covers_with_unicode_names_and_binary_output(tool, folder):
    """The image and the saved copy have names outside ASCII, and the bytes
    on the standard output are the picture's, not a text's (a 0x1A, a
    line feed)."""
    image = b"\xff\xd8\xff\xe0" + bytes(range(256)) * 4
    image_name = "c\u00f6v\u00e9r \u6f22.jpg"
    write(folder, image_name, image)
    write(folder, NAME, AUDIO)
    result = tool("set", "v2.cover=@" + image_name, NAME)
    assert result.returncode == 0, result
    pictures = mid3.ID3(os.path.join(folder, NAME)).getall("APIC")
    assert [(p.type, p.mime, p.data) for p in pictures] == [(3, "image/jpeg", image)], pictures
    shown = json.loads(tool("show", "--json", NAME).stdout.decode("utf-8"))
    assert shown[0]["id3v2"]["pictures"][0]["bytes"] == len(image), shown
    assert tool("cover", "save", NAME, "s\u00e4ved.jpg").returncode == 0
    assert read(os.path.join(folder, "s\u00e4ved.jpg")) == image
    assert tool("cover", "save", NAME, "-").stdout == image
    result = tool("cover", "save", NAME, "s\u00e4ved.jpg")
    assert result.returncode == 1 and b"--force" in result.stderr, result
    assert tool("cover", "save", "--force", NAME, "s\u00e4ved.jpg").returncode == 0
    write(folder, "text.jpg", b"not an image\n")
    result = tool("set", "v2.cover=@text.jpg", NAME)
    assert result.returncode == 2, result
    assert b"is not a JPEG, PNG, GIF, BMP or WebP image!" in result.stderr, result.stderr
    # The cover was all the tag held: the tag goes with it.
    assert tool("set", "v2.cover=", NAME).returncode == 0
    assert read(os.path.join(folder, NAME)) == AUDIO


def fifo_image_is_refused(tool, folder):
    """An image that is a FIFO is refused before any file is touched."""
    os.mkfifo(os.path.join(folder, "pipe.jpg"))
    write(folder, "a.mp3", AUDIO)
    result = tool("set", "v2.cover=@pipe.jpg", "a.mp3")
    assert result.returncode == 2, result
    assert read(os.path.join(folder, "a.mp3")) == AUDIO


CASES = {f.__name__: f for f in (unicode_names_and_texts, plain_listing_is_utf8,
                                 failures_have_status_and_one_line, help_and_version,
                                 output_that_cannot_be_written,
                                 plain_show_escapes_control_characters, v1_values_that_do_not_fit,
                                 copy_to_v2_keeps_what_v1_only_cut, symbolic_link_is_followed,
                                 left_overs_of_dead_writers_are_removed, fifo_is_left_alone,
                                 long_name_grows, covers_with_unicode_names_and_binary_output,
                                 fifo_image_is_refused)}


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

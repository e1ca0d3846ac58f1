#!/usr/bin/python3
"""The panel's update of several files, held against mutagen: files made by
mutagen, one field (or the cover) set in the panel for all of them (the
real window under Wine), then read back by mutagen: that field changed,
every other frame (the other pictures included), the ID3v1 block and the
audio as they were.

Usage: panel_peer_tests.py --list
       panel_peer_tests.py --tests gui_tests.exe --wine-run scripts/wine-run.sh CASE
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import mutagen.id3 as mid3

AUDIO = b"\xff\xfb\x90\x64" + bytes(range(256)) * 8
ALBUM = "Peer Album \u00e9"


def make_files(folder):
    """Three files with the frames a real tagger writes, each its own."""
    paths = []
    for n, (title, genre) in enumerate([("One", "Rock"), ("Tw\u00f6", "Jazz"), ("\u6f22\u5b57", "")]):
        path = os.path.join(folder, "song%d.mp3" % n)
        with open(path, "wb") as f:
            f.write(AUDIO)
        tags = mid3.ID3()
        tags.add(mid3.TIT2(encoding=1, text=title))
        tags.add(mid3.TPE1(encoding=3, text="Band %d" % n))
        tags.add(mid3.TALB(encoding=0, text="Old Album"))
        tags.add(mid3.COMM(encoding=1, lang="eng", desc="", text="Comment %d" % n))
        tags.add(mid3.COMM(encoding=0, lang="eng", desc="iTunNORM", text=" 0000 0001"))
        tags.add(mid3.USLT(encoding=1, lang="eng", desc="", text="Lyrics\nof %d" % n))
        tags.add(mid3.APIC(encoding=0, mime="image/png", type=3, desc="front",
                           data=bytes([n + 1]) * 3000))
        tags.add(mid3.APIC(encoding=0, mime="image/jpeg", type=4, desc="back",
                           data=bytes([n + 7]) * 1000))
        tags.add(mid3.TXXX(encoding=3, desc="mood", text="calm %d" % n))
        tags.add(mid3.PRIV(owner="peer", data=b"\x00\x01" * n))
        tags.add(mid3.POPM(email="a@b", rating=128, count=n))
        if genre:
            tags.add(mid3.TCON(encoding=0, text=genre))
        # An ID3v2.3 tag with room to spare, and an ID3v1 block.
        tags.save(path, v1=2, v2_version=3, padding=lambda info: 2048)
        paths.append(path)
    return paths


def frames_of(path):
    tags = mid3.ID3(path, translate=False)
    return {key: repr(frame) for key, frame in tags.items()}


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run_case(tests, wine_run, folder, name, **extra):
    env = dict(os.environ, QUENDRA_PEER_FOLDER=windows_path(folder), **extra)
    result = subprocess.run([wine_run, tests, "--gtest_also_run_disabled_tests",
                             "--gtest_filter=PanelPeer.DISABLED_" + name],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=100)
    output = result.stdout.decode("utf-8", "replace")
    assert result.returncode == 0 and "[  PASSED  ] 1 test" in output, output


def album_of_three_files(tests, wine_run, folder):
    paths = make_files(folder)
    before = {p: (frames_of(p), open(p, "rb").read()) for p in paths}
    run_case(tests, wine_run, folder, "SetsTheAlbumOfEveryFileOfTheFolder")
    for path in paths:
        frames, raw = before[path]
        now = frames_of(path)
        assert str(mid3.ID3(path)["TALB"]) == ALBUM, (path, now.get("TALB"))
        assert set(now) == set(frames), (path, set(now) ^ set(frames))
        for key, frame in frames.items():
            if key != "TALB":
                assert now[key] == frame, (path, key, frame, now[key])
        data = open(path, "rb").read()
        # Written in place: the same length, the audio and the ID3v1 block kept.
        assert len(data) == len(raw), path
        assert data[-128 - len(AUDIO):] == raw[-128 - len(AUDIO):], path


def png(width, height):
    """A real PNG image: rows of a colour that changes along them."""
    rows = b"".join(b"\0" + bytes((x * 7) % 256 for x in range(width * 3)) for _ in range(height))
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def cover_of_three_files(tests, wine_run, folder):
    """Every file gets the new front cover in its old one's place; its back
    cover and every other frame stay as mutagen read them."""
    paths = make_files(folder)
    before = {p: frames_of(p) for p in paths}
    image = png(48, 30)
    # Beside the folder, so that the folder holds the MP3 files only.
    cover = folder + "-cover.png"
    with open(cover, "wb") as f:
        f.write(image)
    try:
        run_case(tests, wine_run, folder, "GivesEveryFileOfTheFolderTheCover",
                 QUENDRA_PEER_COVER=windows_path(cover))
    finally:
        os.remove(cover)
    for path in paths:
        tags = mid3.ID3(path)
        fronts = [f for f in tags.getall("APIC") if f.type == 3]
        assert len(fronts) == 1, (path, fronts)
        assert fronts[0].data == image, path
        assert fronts[0].mime == "image/png", (path, fronts[0].mime)
        backs = [f for f in tags.getall("APIC") if f.type == 4]
        assert len(backs) == 1 and backs[0].mime == "image/jpeg", (path, backs)
        now = frames_of(path)
        for key, frame in before[path].items():
            if key != "APIC:front":
                assert now.get(key) == frame, (path, key, frame, now.get(key))
        assert set(now) - set(before[path]) == {"APIC:"}, (path, set(now) ^ set(before[path]))


CASES = {"album_of_three_files": album_of_three_files,
         "cover_of_three_files": cover_of_three_files}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--tests")
    parser.add_argument("--wine-run")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args()
    if args.list:
        print(";".join(CASES), end="")
        return
    folder = tempfile.mkdtemp(prefix="quendra-panel-peer-")
    try:
        CASES[args.case](args.tests, args.wine_run, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())

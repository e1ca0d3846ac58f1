#!/usr/bin/python3
"""quendra-tag held against other taggers.

Files are written by mutagen, eyeD3 and id3v2 (id3lib) in ID3v2.3 and
ID3v2.4 with several text encodings, a picture, lyrics and frames the
editor does not show; malformed and unusual files are crafted byte by
byte (the "unusual" cases). `show` must agree with what those taggers read.
After `set`, `strip` and `copy` the taggers must still read every frame
that was not edited exactly as before (and the raw frame bytes must be
unchanged), the audio and the ID3v1 block must be unchanged unless the
command was about them, and the taggers must read the new texts.

Usage: peer_tests.py --list
       peer_tests.py --tool PATH FIXTURE.OPERATION
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

import eyed3
import eyed3.id3
import mutagen.id3 as mid3

eyed3.log.setLevel("ERROR")

NEW_TITLE = "N\u00ebw t\u00eftle \u2713 \u65b0\u3057\u3044"
NEW_LATIN1_TITLE = "Nouveau titre \u00e9t\u00e9"
LONG_COMMENT = "Gr\u00f6\u00dfer Kommentar \u2713 " * 120  # far more than any padding
LONG_LATIN1_COMMENT = "Gr\u00f6\u00dfer Kommentar " * 120


# --- the file parts ---------------------------------------------------------

def audio_bytes(frames=40):
    """MPEG-1 layer III frames (128 kbit/s, 44.1 kHz) with varying payload."""
    out = bytearray()
    for n in range(frames):
        out += b"\xff\xfb\x90\x64"
        out += bytes((n * 31 + i * 7) & 0xFF for i in range(413))
    return bytes(out)


def v1_block(title, artist, album, year, comment, track, genre):
    def field(text, size):
        data = text.encode("latin-1")[:size]
        return data + b"\0" * (size - len(data))
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
            + field(comment, 28) + b"\0" + bytes([track]) + bytes([genre]))


AUDIO = audio_bytes()
V1 = v1_block("V1 T\u00eftle", "V1 Artist", "V1 Album", "1988", "V1 comment", 5, 8)
PICTURE = bytes((i * 13 + 7) & 0xFF for i in range(8 * 1024))  # several KB
PICTURE = b"\xff\xd8\xff\xe0" + PICTURE[4:]


# --- fixtures: files as other taggers write them ------------------------------

def mutagen_file(path, version, encoding, latin1=False):
    with open(path, "wb") as f:
        f.write(AUDIO)
    title = "Caf\u00e9 cr\u00e8me" if latin1 else "T\u00eftle \u2713 \u6f22\u5b57"
    artists = ["\u00c4rtist", "Other"]
    tags = mid3.ID3()
    tags.add(mid3.TIT2(encoding=encoding, text=title))
    tags.add(mid3.TPE1(encoding=encoding, text=artists if version == 4 else "/".join(artists)))
    tags.add(mid3.TALB(encoding=encoding, text="Alb\u00fcm" if latin1 else "Alb\u00fcm \U0001d11e"))
    tags.add(mid3.TDRC(encoding=encoding, text="2004-05-06" if version == 4 else "1999"))
    tags.add(mid3.TRCK(encoding=encoding, text="3/12"))
    tags.add(mid3.TCON(encoding=encoding, text="(17)" if version == 3 else "Jazz"))
    tags.add(mid3.COMM(encoding=encoding, lang="eng", desc="", text="C\u00f6mment"))
    tags.add(mid3.COMM(encoding=encoding, lang="eng", desc="iTunNORM", text=" 00000A1B 00000C2D"))
    tags.add(mid3.TCOM(encoding=encoding, text="C\u00f6mposer"))
    tags.add(mid3.TOPE(encoding=encoding, text="Or\u00efginal"))
    tags.add(mid3.TCOP(encoding=encoding, text="\u00a9 2001 Someone"))
    tags.add(mid3.TENC(encoding=encoding, text="Enc\u00f6der"))
    tags.add(mid3.WXXX(encoding=encoding, desc="", url="http://example.com/page"))
    tags.add(mid3.TXXX(encoding=encoding, desc="MusicBrainz Album Id", text="0123-abcd"))
    tags.add(mid3.PRIV(owner="WM/MediaClassPrimaryID", data=b"\x01\x02\x00\x03"))
    tags.add(mid3.APIC(encoding=encoding, mime="image/jpeg", type=3, desc="Cover", data=PICTURE))
    lyrics = "Line one\nLine two" + ("" if latin1 else " \u2713")
    tags.add(mid3.USLT(encoding=encoding, lang="eng", desc="", text=lyrics))
    if version == 3:
        tags.update_to_v23()
    tags.save(path, v2_version=version, v1=0, padding=lambda info: 1024)
    with open(path, "ab") as f:
        f.write(V1)


def eyed3_file(path, version, encoding):
    with open(path, "wb") as f:
        f.write(AUDIO)
    tag = eyed3.id3.Tag()
    tag.title = "T\u00eftle \u2713 \u6f22\u5b57"
    tag.artist = "\u00c4rtist"
    tag.album = "Alb\u00fcm"
    tag.recording_date = "1999"
    tag.track_num = (3, 12)
    tag.genre = "Rock"
    tag.comments.set("C\u00f6mment", "", b"eng")
    tag.comments.set(" 00000A1B", "iTunNORM", b"eng")
    tag.composer = "C\u00f6mposer"
    tag.original_artist = "Or\u00efginal"
    tag.copyright = "\u00a9 2001 Someone"
    tag.encoded_by = "Enc\u00f6der"
    tag.user_url_frames.set("http://example.com/page", "")
    tag.user_text_frames.set("0123-abcd", "MusicBrainz Album Id")
    tag.privates.set(b"\x01\x02\x00\x03", b"WM/MediaClassPrimaryID")
    tag.images.set(3, PICTURE, "image/jpeg", "Cover")
    tag.lyrics.set("Line one\nLine two \u2713")
    tag.save(path, version=version, encoding=encoding)
    with open(path, "ab") as f:
        f.write(V1)


def id3v2_tool_file(path):
    """id3lib writes ISO-8859-1 v2.3 tags and its own ID3v1.1 block."""
    with open(path, "wb") as f:
        f.write(AUDIO)
    run(["id3v2", "-t", "Caf\u00e9 cr\u00e8me", "-a", "Artist", "-A", "Album", "-y", "1999",
         "-c", ":A comment:eng", "-g", "17", "-T", "3/12", "--TCOM", "Composer",
         "--TOPE", "Original", "--TCOP", "2001 Someone", "--TENC", "Encoder",
         "--TXXX", "Id:0123", path])


FIXTURES = {
    "mutagen_v23_utf16": lambda p: mutagen_file(p, 3, 1),
    "mutagen_v23_latin1": lambda p: mutagen_file(p, 3, 0, latin1=True),
    "mutagen_v24_utf8": lambda p: mutagen_file(p, 4, 3),
    "mutagen_v24_utf16be": lambda p: mutagen_file(p, 4, 2),
    "eyed3_v23_utf16": lambda p: eyed3_file(p, eyed3.id3.ID3_V2_3, "utf16"),
    "eyed3_v24_utf8": lambda p: eyed3_file(p, eyed3.id3.ID3_V2_4, "utf8"),
    "id3v2_v23_latin1": id3v2_tool_file,
}


# --- reading files without any tagger ----------------------------------------

def syncsafe(b):
    return (b[0] & 0x7F) << 21 | (b[1] & 0x7F) << 14 | (b[2] & 0x7F) << 7 | (b[3] & 0x7F)


def split_file(data):
    """(tag bytes, audio bytes, ID3v1 block or b"")."""
    tag_end = 0
    if data[:3] == b"ID3":
        tag_end = 10 + syncsafe(data[6:10]) + (10 if data[5] & 0x10 else 0)
    v1 = data[-128:] if len(data) - tag_end >= 128 and data[-128:-125] == b"TAG" else b""
    return data[:tag_end], data[tag_end:len(data) - len(v1)], v1


def raw_frames(tag):
    """Every frame of a v2.3/v2.4 tag as (id, flags, data), in file order."""
    if not tag:
        return []
    major, flags = tag[3], tag[5]
    end = 10 + syncsafe(tag[6:10])
    pos = 10
    if flags & 0x40:
        pos += 4 + int.from_bytes(tag[10:14], "big") if major == 3 else syncsafe(tag[10:14])
    frames = []
    while pos + 10 <= end:
        fid = tag[pos:pos + 4]
        if not (65 <= fid[0] <= 90 and all(65 <= c <= 90 or 48 <= c <= 57 for c in fid[1:])):
            break
        size = syncsafe(tag[pos + 4:pos + 8]) if major == 4 else int.from_bytes(tag[pos + 4:pos + 8], "big")
        frames.append((fid.decode(), tag[pos + 8:pos + 10], tag[pos + 10:pos + 10 + size]))
        pos += 10 + size
    return frames


def padding_of(tag):
    frames = raw_frames(tag)
    used = 10 + sum(10 + len(f[2]) for f in frames)
    return 10 + syncsafe(tag[6:10]) - used if tag else 0


def description(fid, data):
    """The description of a COMM, USLT, TXXX or WXXX frame ('' for others)."""
    if fid not in ("COMM", "USLT", "TXXX", "WXXX") or not data:
        return ""
    enc, body = data[0], data[1:]
    if fid in ("COMM", "USLT"):
        body = body[3:]
    if enc in (1, 2):
        for i in range(0, len(body) - 1, 2):
            if body[i:i + 2] == b"\0\0":
                return body[:i].decode("utf-16" if enc == 1 else "utf-16-be", "replace")
        return None
    end = body.find(b"\0")
    return None if end < 0 else body[:end].decode("latin-1" if enc == 0 else "utf-8", "replace")


# --- what the taggers read -----------------------------------------------------

def mutagen_frames(path):
    """Every frame as mutagen reads it: key (ID and description) -> values."""
    try:
        # ID3v1 is read separately; mutagen would merge it into the frames.
        tags = mid3.ID3(path, translate=False, load_v1=False)
    except mid3.ID3NoHeaderError:
        return None
    out = {}
    for frame in tags.values():
        key = frame.FrameID + ":" + str(getattr(frame, "desc", ""))
        out.setdefault(key, []).append(repr(frame))
    return out


def eyed3_frames(path):
    tag = eyed3.id3.Tag()
    if not tag.parse(path, eyed3.id3.ID3_V2):
        return None
    out = {}
    for fid, frames in tag.frame_set.items():
        for frame in frames:
            fields = {k: v for k, v in vars(frame).items() if "header" not in k}
            key = fid.decode() + ":" + str(fields.get("_description", ""))
            out.setdefault(key, []).append(repr(sorted(fields.items())))
    return out


def id3lib_frames(path):
    """The v2 part of `id3v2 -l`, one entry per frame; id3lib reads v2.3 only."""
    text = subprocess.run(["id3v2", "-l", path], capture_output=True, check=True).stdout
    lines = text.decode("utf-8", "surrogateescape").split("\n")
    out, key, started = {}, None, False
    for line in lines:
        if line.startswith("id3v2 tag info"):
            started = True
            continue
        if not started:
            continue
        if len(line) > 5 and line[:4].isalnum() and line[:4].isupper() and line[4] == " ":
            fid = line[:4]
            desc = ""
            if fid in ("COMM", "TXXX", "WXXX", "USLT") and "): (" in line:
                desc = line.split("): (", 1)[1].split(")", 1)[0]
            key = fid + ":" + desc
            out.setdefault(key, []).append(line)
        elif key is not None and line:
            out[key][-1] += "\n" + line
    return out


def mutagen_fields(path):
    """The twelve fields as the editor's rules pick them from mutagen's frames."""
    tags = mid3.ID3(path, translate=False, load_v1=False)

    def text(fid):
        frames = tags.getall(fid)
        return "/".join(str(t) for t in frames[0].text) if frames else ""

    def described(fid, attribute):
        frames = tags.getall(fid)
        plain = [f for f in frames if f.desc == ""] or frames
        if not plain:
            return ""
        value = getattr(plain[0], attribute)
        return value if isinstance(value, str) else "/".join(value)

    year = text("TYER") or text("TDRC")[:4]
    return {
        "title": text("TIT2"), "artist": text("TPE1"), "album": text("TALB"), "year": year,
        "comment": described("COMM", "text"), "track": text("TRCK"),
        "genre": genre_rule(text("TCON")), "composer": text("TCOM"),
        "orig_artist": text("TOPE"), "copyright": text("TCOP"), "url": described("WXXX", "url"),
        "encoded_by": text("TENC"),
    }


GENRES = {0: "Blues", 8: "Jazz", 17: "Rock"}


def genre_rule(tcon):
    """The editor's reading of a genre text: free text after "(n)" wins."""
    if not tcon:
        return " "
    left, right = tcon.rfind("("), tcon.rfind(")")
    if left < 0 or right < 0:
        return tcon
    after = tcon[right + 1:]
    if after:
        return after
    number = tcon[left + 1:right] if right > left else ""
    if number and not number.isdigit():
        return " "
    return GENRES[int(number or "0")]


def eyed3_v1(path):
    tag = eyed3.id3.Tag()
    if not tag.parse(path, eyed3.id3.ID3_V1):
        return None
    return {
        "title": tag.title or "", "artist": tag.artist or "", "album": tag.album or "",
        "year": str(tag.getBestDate() or ""),
        "comment": tag.comments[0].text if len(tag.comments) else "",
        "track": str(tag.track_num[0] or ""), "genre": tag.genre.name if tag.genre else " ",
    }


# --- running ---------------------------------------------------------------------

def run(command, expect=0):
    result = subprocess.run(command, capture_output=True)
    if result.returncode != expect:
        raise AssertionError("%s exited %d (expected %d): %s" % (
            command, result.returncode, expect, result.stderr.decode("utf-8", "replace")))
    return result.stdout.decode("utf-8")


class Checks:
    def __init__(self, name):
        self.name = name
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append("%s:\n    got      %r\n    expected %r" % (what, actual, expected))

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)


def show(tool, path):
    return json.loads(run([tool, "show", "--json", "--", path]))[0]


def unchanged_frames(checks, who, before, after, edited):
    """Frames whose key the edit did not touch are read the same way."""
    if before is None or after is None:
        checks.equal(who + " found a tag after as before", after is None, before is None)
        return
    keep = lambda frames: {k: v for k, v in frames.items() if not edited(k)}
    checks.equal(who + " reads the frames that were not edited", keep(after), keep(before))


# Each operation: the command's arguments, which frames it may change (by
# "ID:description" key), whether it touches ID3v1, and what to check after.

def frames_edited(*keys):
    """Frames are told apart by ID and description: the comment and URL
    fields are the COMM and WXXX frames without a description only."""
    return lambda key: key in keys


SHARED_KEYS = ("TIT2:", "TPE1:", "TALB:", "TYER:", "TDRC:", "COMM:", "TRCK:", "TCON:")

OPERATIONS = {
    "show": dict(args=None),
    "set_title": dict(args=lambda f: ["set", "v2.title=" + new_title(f)], edited=frames_edited("TIT2:")),
    "set_title_grows": dict(args=lambda f: ["set", "v2.comment=" + long_comment(f)], edited=frames_edited("COMM:")),
    "set_year": dict(args=lambda f: ["set", "v2.year=2020"], edited=frames_edited("TYER:", "TDRC:")),
    "clear_album": dict(args=lambda f: ["set", "v2.album="], edited=frames_edited("TALB:")),
    "set_v1": dict(args=lambda f: ["set", "v1.title=Neu \u00e9t\u00e9", "v1.genre=Blues", "v1.track=9"],
                   edited=frames_edited(), v1=True),
    "strip_v2": dict(args=lambda f: ["strip", "v2"]),
    "strip_v1": dict(args=lambda f: ["strip", "v1"], edited=frames_edited(), v1=True),
    "strip_both": dict(args=lambda f: ["strip"], v1=True),
    "copy_to_v2": dict(args=lambda f: ["copy", "to-v2"], edited=frames_edited(*SHARED_KEYS)),
    "copy_from_v2": dict(args=lambda f: ["copy", "from-v2"], edited=frames_edited(), v1=True),
}


def new_title(fixture):
    return NEW_LATIN1_TITLE if fixture.startswith("id3v2") else NEW_TITLE


def long_comment(fixture):
    return LONG_LATIN1_COMMENT if fixture.startswith("id3v2") else LONG_COMMENT


def readers(fixture, operation):
    """The taggers that read this fixture's tag version. id3lib reads v2.3
    only, and it crashes on a long UTF-16 comment (one that mutagen writes
    as well), so it does not read the grown non-ISO-8859-1 comment."""
    found = [("mutagen", mutagen_frames), ("eyeD3", eyed3_frames)]
    long_utf16 = operation == "set_title_grows" and not fixture.startswith("id3v2")
    if "v23" in fixture and not long_utf16:
        found.append(("id3v2", id3lib_frames))
    return found


def v1_expected_from(fields):
    """What copy from-v2 stores: ISO-8859-1, cut to the block's fields."""
    def cut(text, size):
        return text.encode("latin-1", "replace")[:size].decode("latin-1")
    track = fields["track"].split("/")[0]
    return {"title": cut(fields["title"], 30), "artist": cut(fields["artist"], 30),
            "album": cut(fields["album"], 30), "year": fields["year"],
            "comment": cut(fields["comment"], 28), "track": str(int(track)) if track else "",
            "genre": fields["genre"]}


def run_case(tool, fixture, operation, folder):
    checks = Checks(fixture + "." + operation)
    path = os.path.join(folder, fixture + ".mp3")
    FIXTURES[fixture](path)
    with open(path, "rb") as f:
        original = f.read()
    tag, audio, v1 = split_file(original)
    checks.equal("the fixture's audio", audio, AUDIO)
    views_before = [(who, read(path)) for who, read in readers(fixture, operation)]
    fields_before = mutagen_fields(path)
    op = OPERATIONS[operation]

    if op["args"] is None:
        shown = show(tool, path)
        checks.equal("show: ID3v2 present", shown["id3v2"]["present"], True)
        checks.equal("show: ID3v2 version", shown["id3v2"]["version"], "2.%d.0" % original[3])
        for key, value in fields_before.items():
            checks.equal("show: id3v2 " + key + " (as mutagen reads it)", shown["id3v2"][key], value)
        eyed3_tag = eyed3.id3.Tag()
        eyed3_tag.parse(path, eyed3.id3.ID3_V2)
        for key, value in (("title", eyed3_tag.title), ("album", eyed3_tag.album),
                           ("composer", eyed3_tag.composer), ("encoded_by", eyed3_tag.encoded_by)):
            checks.equal("show: id3v2 " + key + " (as eyeD3 reads it)", shown["id3v2"][key], value)
        for key, value in eyed3_v1(path).items():
            checks.equal("show: id3v1 " + key + " (as eyeD3 reads it)", shown["id3v1"][key], value)
        return checks

    run([tool] + op["args"](fixture) + ["--", path])
    with open(path, "rb") as f:
        now = f.read()
    tag_after, audio_after, v1_after = split_file(now)
    checks.equal("audio bytes", audio_after, AUDIO)
    if not op.get("v1"):
        checks.equal("ID3v1 block", v1_after, v1)

    if operation in ("strip_v2", "strip_both"):
        checks.equal("file after strip", now, AUDIO + (v1 if operation == "strip_v2" else b""))
        checks.equal("mutagen finds no ID3v2 tag", mutagen_frames(path), None)
        return checks
    if operation == "strip_v1":
        checks.equal("file after strip v1", now, tag + AUDIO)
        checks.equal("eyeD3 finds no ID3v1 tag", eyed3_v1(path), None)
        return checks

    edited = op["edited"]
    if op.get("v1"):
        checks.equal("ID3v2 tag bytes", tag_after, tag)
    # Raw frames: every frame not edited keeps its flags and data bytes.
    key_of = lambda frame: frame[0] + ":" + (description(frame[0], frame[2]) or "")
    before_raw = sorted(f for f in raw_frames(tag) if not edited(key_of(f)))
    after_raw = sorted(f for f in raw_frames(tag_after) if not edited(key_of(f)))
    checks.equal("raw frames not edited", after_raw, before_raw)
    for (who, before), (_, read) in zip(views_before, readers(fixture, operation)):
        unchanged_frames(checks, who, before, read(path), edited)

    fields = mutagen_fields(path)
    if operation == "set_title":
        checks.equal("mutagen reads the new title", fields["title"], new_title(fixture))
        eyed3_tag = eyed3.id3.Tag()
        eyed3_tag.parse(path, eyed3.id3.ID3_V2)
        checks.equal("eyeD3 reads the new title", eyed3_tag.title, new_title(fixture))
        if padding_of(tag) >= 200:
            checks.equal("edited in place: file size", len(now), len(original))
        if fixture.startswith("id3v2"):
            listing = subprocess.run(["id3v2", "-l", path], capture_output=True).stdout
            checks.true("id3v2 reads the new title",
                        ("TIT2 (Title/songname/content description): " + new_title(fixture)).encode()
                        in listing)
    elif operation == "set_title_grows":
        checks.equal("mutagen reads the new comment", fields["comment"], long_comment(fixture))
        checks.true("the tag grew", len(tag_after) > len(tag))
    elif operation == "set_year":
        checks.equal("our year", fields["year"], "2020")
        translated = mid3.ID3(path, load_v1=False)  # mutagen's own year, from TYER or TDRC
        checks.equal("mutagen's year", str(translated["TDRC"].text[0]), "2020")
        eyed3_tag = eyed3.id3.Tag()
        eyed3_tag.parse(path, eyed3.id3.ID3_V2)
        checks.equal("eyeD3's year", str(eyed3_tag.getBestDate()), "2020")
        if original[3] == 4:
            checks.true("no TYER left in a v2.4 tag", not mid3.ID3(path, translate=False, load_v1=False).getall("TYER"))
    elif operation == "clear_album":
        checks.equal("album after clearing", fields["album"], "")
        checks.true("no TALB frame left", not mid3.ID3(path, translate=False, load_v1=False).getall("TALB"))
    elif operation == "set_v1":
        v1_now = eyed3_v1(path)
        checks.equal("eyeD3's ID3v1 title", v1_now["title"], "Neu \u00e9t\u00e9")
        checks.equal("eyeD3's ID3v1 genre", v1_now["genre"], "Blues")
        checks.equal("eyeD3's ID3v1 track", v1_now["track"], "9")
    elif operation == "copy_to_v2":
        v1_fields = eyed3_v1(path)
        # ID3v1 has no room for a track count: the copied number keeps it.
        count = fields_before["track"].partition("/")[2]
        v1_fields["track"] += "/" + count if count else ""
        for key in ("title", "artist", "album", "year", "comment", "track", "genre"):
            checks.equal("ID3v2 " + key + " after copy to-v2", fields[key], v1_fields[key])
    elif operation == "copy_from_v2":
        checks.equal("ID3v2 tag bytes", tag_after, tag)
        checks.equal("ID3v1 after copy from-v2", eyed3_v1(path), v1_expected_from(fields_before))
    return checks


# --- malformed and unusual files -----------------------------------------------
# What real taggers and damaged files leave behind, crafted byte by byte
# (the taggers above refuse to write most of it). After each edit mutagen
# must read every frame the edit did not touch as it read it before, and
# the bytes after the tag (audio, ID3v1 block) must be unchanged; or the
# tool refuses, says why, and leaves the file as it was.

def sizebytes(size, major):
    if major == 3:
        return size.to_bytes(4, "big")
    return bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))


def frame(fid, data, major=4):
    return fid + sizebytes(len(data), major) + b"\0\0" + data


def frame22(fid, data):
    return fid + len(data).to_bytes(3, "big") + data


def id3_tag(major, flags, body, padding=0):
    return (b"ID3" + bytes([major, 0, flags]) + sizebytes(len(body) + padding, 4) + body
            + b"\0" * padding)


def latin1(text):
    return b"\0" + text.encode("latin-1")


def comment(lang, desc, text):
    return b"\0" + lang + desc.encode("latin-1") + b"\0" + text.encode("latin-1")


PIC_DATA = b"\0image/jpeg\0\x03Cover\0" + PICTURE


def mutagen_view(path):
    """Every frame as mutagen reads it (upgraded to v2.4 as mutagen does),
    by mutagen's own key (ID, description, language)."""
    try:
        tags = mid3.ID3(path, load_v1=False)
    except mid3.ID3NoHeaderError:
        return None
    return {key: repr(value) for key, value in tags.items()}


def tag_end(data):
    """Where the tag the tool wrote ends (it writes no footer)."""
    return 10 + syncsafe(data[6:10]) if data[:3] == b"ID3" else 0


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def edit_keeps_the_rest(checks, tool, path, content, args, edited, after_tag=AUDIO + V1):
    """Writes `content`, runs the tool, and checks that mutagen reads every
    frame whose key `edited` does not name as before, and that the file
    after the new tag is `after_tag`. Returns mutagen's view after."""
    write_bytes(path, content)
    before = mutagen_view(path)
    run([tool] + args + ["--", path])
    now = read_bytes(path)
    checks.equal("the bytes after the tag", now[tag_end(now):], after_tag)
    after = mutagen_view(path)
    keep = lambda view: {k: v for k, v in view.items() if not edited(k)}
    checks.equal("mutagen reads every frame that was not edited", keep(after), keep(before))
    return after


def refused(checks, tool, path, content, args, reason):
    write_bytes(path, content)
    result = subprocess.run([tool] + args + ["--", path], capture_output=True)
    checks.equal("exit status", result.returncode, 1)
    checks.true("the message names the file and the reason: %r" % result.stderr,
                (path + ": " + reason).encode() in result.stderr)
    checks.equal("the file is untouched", read_bytes(path), content)


def title_is(checks, path, title):
    checks.equal("mutagen reads the new title", str(mid3.ID3(path, load_v1=False)["TIT2"]), title)


def edited_ids(*ids):
    return lambda key: key.split(":")[0] in ids


def unusual_v22_itunes(checks, tool, path):
    """A v2.2 tag as iTunes wrote them: mutagen's own upgrade of it to v2.4
    is what the tool must write (but the title it sets, and the kept RVAD)."""
    rva = b"\x03\x10\x01\x00\x01\x00"
    body = b"".join([
        frame22(b"TT2", latin1("Old title")), frame22(b"TP1", latin1("Artist")),
        frame22(b"TAL", latin1("Album")), frame22(b"TYE", latin1("2004")),
        frame22(b"TDA", latin1("0605")), frame22(b"TIM", latin1("0708")),
        frame22(b"TCO", latin1("(17)")), frame22(b"TRK", latin1("3/12")),
        frame22(b"COM", comment(b"eng", "", "Comment")),
        frame22(b"COM", comment(b"eng", "iTunNORM", " 00000A1B 00000C2D")),
        frame22(b"TCP", latin1("1")), frame22(b"TS2", latin1("Sort AA")),
        frame22(b"TSA", latin1("Sort Album")), frame22(b"TSC", latin1("Sort Composer")),
        frame22(b"TSP", latin1("Sort Artist")), frame22(b"TST", latin1("Sort Title")),
        frame22(b"PIC", b"\0JPG\x03Cover\0" + PICTURE), frame22(b"TEN", latin1("iTunes")),
        frame22(b"RVA", rva),
    ])
    edited = edited_ids("TIT2", "TDRC")
    after = edit_keeps_the_rest(checks, tool, path, id3_tag(2, 0, body, 256) + AUDIO + V1,
                                ["set", "v2.title=" + NEW_TITLE], edited)
    checks.equal("written as v2.4", read_bytes(path)[3], 4)
    title_is(checks, path, NEW_TITLE)
    checks.true("mutagen read the iTunes frames: %r" % sorted(after),
                all(k in after for k in ("TCMP", "TSO2", "TSOA", "TSOC", "TSOP", "TSOT", "APIC:Cover")))
    now = read_bytes(path)
    checks.true("year, date and time in TDRC", frame(b"TDRC", latin1("2004-05-06T07:08")) in now)
    checks.equal("mutagen's date", str(mid3.ID3(path, load_v1=False)["TDRC"]), "2004-05-06 07:08")
    checks.true("RVA kept as RVAD", frame(b"RVAD", rva) in now)


def unusual_comment_languages(checks, tool, path):
    """The comment field is the first comment without a description; the
    others (other languages, descriptions) stay, and it keeps its language."""
    body = b"".join(frame(fid, data, 3) for fid, data in [
        (b"TIT2", latin1("Title")),
        (b"COMM", comment(b"deu", "", "Deutsch")), (b"COMM", comment(b"eng", "", "English")),
        (b"COMM", comment(b"fra", "", "Fran\u00e7ais")),
        (b"COMM", comment(b"eng", "iTunNORM", " 0000")),
    ])
    after = edit_keeps_the_rest(checks, tool, path, id3_tag(3, 0, body, 300) + AUDIO + V1,
                                ["set", "v2.comment=Neu"], lambda k: k == "COMM::deu")
    checks.equal("the German comment, replaced", after.get("COMM::deu", "").count("'Neu'"), 1)


def unusual_extended_header_flag(checks, tool, path):
    body = (frame(b"TIT2", latin1("Old"), 3) + frame(b"TPE1", latin1("Artist"), 3)
            + frame(b"APIC", PIC_DATA, 3) + frame(b"TXXX", b"\0key\0value", 3))
    edit_keeps_the_rest(checks, tool, path, id3_tag(3, 0x40, body, 100) + AUDIO + V1,
                        ["set", "v2.title=" + NEW_TITLE], edited_ids("TIT2"))
    checks.equal("the flag is gone", read_bytes(path)[5] & 0x40, 0)
    title_is(checks, path, NEW_TITLE)


def unusual_extended_header_crc(checks, tool, path):
    extended = (10).to_bytes(4, "big") + b"\x80\0" + (100).to_bytes(4, "big") + b"\x12\x34\x56\x78"
    body = extended + frame(b"TIT2", latin1("Old"), 3) + frame(b"TPE1", latin1("Artist"), 3)
    edit_keeps_the_rest(checks, tool, path, id3_tag(3, 0x40, body, 100) + AUDIO + V1,
                        ["set", "v2.title=" + NEW_TITLE], edited_ids("TIT2"))
    checks.equal("the extended header is gone", read_bytes(path)[5] & 0x40, 0)
    title_is(checks, path, NEW_TITLE)


def unusual_invalid_frame_id(checks, tool, path):
    odd = frame(b"TCMp", latin1("1"), 3) + frame(b"XYZ ", b"private", 3)
    body = (frame(b"TIT2", latin1("Old"), 3) + odd + frame(b"APIC", PIC_DATA, 3)
            + frame(b"TPE1", latin1("Artist"), 3))
    edit_keeps_the_rest(checks, tool, path, id3_tag(3, 0, body, 100) + AUDIO + V1,
                        ["set", "v2.title=" + NEW_TITLE], edited_ids("TIT2"))
    now = read_bytes(path)
    checks.true("the frames with invalid IDs are still in the tag", odd in now[:tag_end(now)])
    title_is(checks, path, NEW_TITLE)


def unusual_v22_ids_in_v23(checks, tool, path):
    body = (frame(b"TT2\0", latin1("Title"), 3) + frame(b"TP1\0", latin1("Artist"), 3)
            + frame(b"TAL\0", latin1("Album"), 3) + frame(b"TCP\0", latin1("1"), 3))
    after = edit_keeps_the_rest(checks, tool, path, id3_tag(3, 0, body, 100) + AUDIO + V1,
                                ["set", "v2.album=New album"], edited_ids("TALB"))
    checks.true("read under their v2.3 IDs", all(k in after for k in ("TIT2", "TPE1", "TCMP")))
    checks.equal("the album", str(mid3.ID3(path, load_v1=False)["TALB"]), "New album")


def unusual_footer_flag(checks, tool, path, padding):
    body = frame(b"TIT2", latin1("Old")) + frame(b"TPE1", latin1("Artist"))
    edit_keeps_the_rest(checks, tool, path, id3_tag(4, 0x10, body, padding) + AUDIO + V1,
                        ["set", "v2.title=" + NEW_TITLE], edited_ids("TIT2"))
    title_is(checks, path, NEW_TITLE)


def unusual_footer_with_padding(checks, tool, path):
    body = frame(b"TIT2", latin1("Old"))
    content = id3_tag(4, 0x10, body, 40)
    content += b"3DI" + content[3:10] + AUDIO + V1
    write_bytes(path, content)
    result = subprocess.run([tool, "show", "--", path], capture_output=True)
    checks.equal("show refuses the tag", result.returncode, 1)
    run([tool, "strip", "v2", "--", path])
    checks.equal("strip removes tag, padding and footer", read_bytes(path), AUDIO + V1)


def unusual_unreadable_extended_header(checks, tool, path):
    body = b"\x7f\x7f\x7f\x7f\x01\0" + frame(b"TIT2", latin1("Old"))
    refused(checks, tool, path, id3_tag(4, 0x40, body, 40) + AUDIO + V1,
            ["set", "v2.title=New"], "its ID3v2 tag announces an extended header that cannot be read")


def unusual_v1_extended_genres(checks, tool, path):
    """Genres 126 to 191 by the names mutagen gives them; an edit of another
    field keeps the genre byte, even one beyond the table."""
    from mutagen._constants import GENRES as MUTAGEN_GENRES
    folder = os.path.dirname(path)
    files = {}
    for number in list(range(126, 192)) + [200]:
        name = os.path.join(folder, "genre%d.mp3" % number)
        write_bytes(name, AUDIO + v1_block("T", "A", "B", "1999", "C", 1, number))
        files[number] = name
    shown = json.loads(run([tool, "show", "--json", "--"] + list(files.values())))
    for number, entry in zip(files, shown):
        expected = MUTAGEN_GENRES[number] if number < len(MUTAGEN_GENRES) else " "
        checks.equal("genre %d" % number, entry["id3v1"]["genre"], expected)
    run([tool, "set", "v1.title=Other", "--"] + list(files.values()))
    for number, name in files.items():
        checks.equal("genre byte %d after an edit" % number, read_bytes(name)[-1], number)


def unusual_v1_append_failure(checks, tool, path):
    """A size limit stops the append of the ID3v1 block part way."""
    import resource
    import signal
    write_bytes(path, AUDIO)

    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (len(AUDIO) + 50, len(AUDIO) + 50))
    result = subprocess.run([tool, "set", "v1.title=Title", "--", path], capture_output=True,
                            preexec_fn=limit)
    checks.equal("exit status", result.returncode, 1)
    checks.true("the message: %r" % result.stderr, b"Can't write the file " + path.encode() in result.stderr)
    checks.equal("the file is as it was", read_bytes(path), AUDIO)


UNUSUAL = {
    "v22_itunes_frames": unusual_v22_itunes,
    "comments_in_several_languages": unusual_comment_languages,
    "extended_header_flag_without_header": unusual_extended_header_flag,
    "extended_header_with_crc": unusual_extended_header_crc,
    "invalid_frame_id_in_the_middle": unusual_invalid_frame_id,
    "v22_ids_in_a_v23_tag": unusual_v22_ids_in_v23,
    "footer_flag_without_footer": lambda c, t, p: unusual_footer_flag(c, t, p, 0),
    "footer_flag_without_footer_padded": lambda c, t, p: unusual_footer_flag(c, t, p, 200),
    "footer_with_padding_strip": unusual_footer_with_padding,
    "unreadable_extended_header_refused": unusual_unreadable_extended_header,
    "v1_extended_genres": unusual_v1_extended_genres,
    "v1_append_failure": unusual_v1_append_failure,
}


def run_unusual(tool, name, folder):
    checks = Checks("unusual." + name)
    UNUSUAL[name](checks, tool, os.path.join(folder, name + ".mp3"))
    return checks


def names():
    return [f + "." + o for f in FIXTURES for o in OPERATIONS] + ["unusual." + n for n in UNUSUAL]


def run_named(tool, case, folder):
    fixture, operation = case.split(".")
    if fixture == "unusual":
        return run_unusual(tool, operation, folder)
    return run_case(tool, fixture, operation, folder)


def main_of(all_names, run, prefix):
    """The command line of a peer test script: --list prints the cases, one
    case name runs that case in a temporary folder and reports it."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--tool")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args()
    if args.list:
        print(";".join(all_names()), end="")
        return 0
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        checks = run(os.path.abspath(args.tool), args.case, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for failure in checks.failures:
        print("FAIL " + checks.name + ": " + failure)
    print("%d passed, %d failed" % (0 if checks.failures else 1, 1 if checks.failures else 0))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main_of(names, run_named, "quendra-peers-"))

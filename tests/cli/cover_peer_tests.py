#!/usr/bin/python3
"""Cover pictures through quendra-tag, held against mutagen and eyeD3.

A front cover set by the tool reads back byte for byte in mutagen and
eyeD3 with the right type and MIME type, and replacing or removing it
leaves every other picture and frame byte for byte ("set" cases). Pictures
written by mutagen (v2.3 with a UTF-16 description, v2.4 with UTF-8 and
UTF-16BE), by eyeD3 and in a v2.2 PIC frame are listed as their writers
meant them, and `cover save` gives their bytes back ("read" cases). A v2.2
tag's pictures reach the peers intact as v2.4 APIC frames with MIME types
("v22" case). The pixel sizes the tool reports are those ImageMagick gave
the images it made ("pixels" case).

Usage: cover_peer_tests.py --list
       cover_peer_tests.py --tool PATH CASE
"""

import os
import subprocess
import sys

import eyed3
import eyed3.id3
import mutagen.id3 as mid3

import peer_tests as peers

eyed3.log.setLevel("ERROR")

CONVERT = "/usr/bin/convert"  # ImageMagick, from Debian's package

# Picture types.
FRONT, BACK, ARTIST = 3, 4, 8


def make_image(folder, name, size, pattern="gradient:red-blue"):
    path = os.path.join(folder, name)
    subprocess.run([CONVERT, "-size", size, pattern, path], check=True)
    with open(path, "rb") as f:
        return path, f.read()


# --- files as other taggers write them, each with pictures and other frames ---

def mutagen_file(path, version, encoding, pictures):
    with open(path, "wb") as f:
        f.write(peers.AUDIO)
    tags = mid3.ID3()
    tags.add(mid3.TIT2(encoding=encoding, text="T\u00eftle \u2713"))
    tags.add(mid3.TXXX(encoding=encoding, desc="MusicBrainz Album Id", text="0123-abcd"))
    tags.add(mid3.PRIV(owner="WM/MediaClassPrimaryID", data=b"\x01\x02\x00\x03"))
    tags.add(mid3.USLT(encoding=encoding, lang="eng", desc="", text="Line one\nLine two"))
    for kind, mime, desc, data in pictures:
        tags.add(mid3.APIC(encoding=encoding, mime=mime, type=kind, desc=desc, data=data))
    if version == 3:
        tags.update_to_v23()
    tags.save(path, v2_version=version, v1=0, padding=lambda info: 256)
    with open(path, "ab") as f:
        f.write(peers.V1)


def eyed3_file(path, version, encoding, pictures):
    with open(path, "wb") as f:
        f.write(peers.AUDIO)
    tag = eyed3.id3.Tag()
    tag.title = "T\u00eftle \u2713"
    tag.user_text_frames.set("0123-abcd", "MusicBrainz Album Id")
    tag.privates.set(b"\x01\x02\x00\x03", b"WM/MediaClassPrimaryID")
    tag.lyrics.set("Line one\nLine two")
    for kind, mime, desc, data in pictures:
        tag.images.set(kind, data, mime, desc)
    tag.save(path, version=version, encoding=encoding)
    with open(path, "ab") as f:
        f.write(peers.V1)


def v22_file(path, pictures):
    """A v2.2 tag made byte by byte: a title and PIC frames (encoding 0 or
    1, three-letter image format, type, description, image)."""
    def frame(fid, data):
        return fid + len(data).to_bytes(3, "big") + data
    body = frame(b"TT2", b"\0Title")
    for kind, fmt, desc, data in pictures:
        if all(ord(c) < 256 for c in desc):
            encoded = b"\0" + desc.encode("latin-1") + b"\0"
        else:
            encoded = b"\x01" + desc.encode("utf-16") + b"\0\0"
        body += frame(b"PIC", encoded[:1] + fmt + bytes([kind]) + encoded[1:] + data)
    body += b"\0" * 64
    size = len(body)
    header = b"ID3\x02\x00\x00" + bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F,
                                          (size >> 7) & 0x7F, size & 0x7F])
    with open(path, "wb") as f:
        f.write(header + body + peers.AUDIO + peers.V1)


# --- what the peers and the tool read --------------------------------------------

def mutagen_pictures(path):
    """(type, MIME type, description, data) of every picture, in file order."""
    try:
        tags = mid3.ID3(path, load_v1=False)
    except mid3.ID3NoHeaderError:
        return []
    return [(p.type, p.mime, p.desc, p.data) for p in tags.getall("APIC")]


def eyed3_pictures(path):
    tag = eyed3.id3.Tag()
    if not tag.parse(path, eyed3.id3.ID3_V2):
        return []
    return [(i.picture_type, i.mime_type, i.description, i.image_data) for i in tag.images]


def tool_pictures(tool, path):
    return peers.show(tool, path)["id3v2"]["pictures"]


def saved_cover(tool, path, folder):
    out = os.path.join(folder, "saved.bin")
    if os.path.exists(out):
        os.remove(out)
    peers.run([tool, "cover", "save", "--", path, out])
    with open(out, "rb") as f:
        return f.read()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def other_frames(data):
    """The raw frames (ID, flags, data) of a file but its front covers, in
    ID order as the tool writes them, and the bytes after the tag."""
    tag, audio, v1 = peers.split_file(data)
    frames = []
    for fid, flags, body in peers.raw_frames(tag):
        if fid == "APIC" and is_front_cover(body):
            continue
        frames.append((fid, flags, body))
    return sorted(frames), audio, v1


def is_front_cover(apic):
    """Whether unencrypted, uncompressed APIC data has picture type 3."""
    mime_end = apic.find(b"\0", 1)
    return mime_end >= 0 and mime_end + 1 < len(apic) and apic[mime_end + 1] == FRONT


# --- the cases ---------------------------------------------------------------------

def bare_file(path, pictures):
    """No tag at all; the pictures are left out."""
    with open(path, "wb") as f:
        f.write(peers.AUDIO + peers.V1)


SET_BASES = {
    "bare": bare_file,
    "mutagen_v23": lambda path, pics: mutagen_file(path, 3, 1, pics),
    "mutagen_v24": lambda path, pics: mutagen_file(path, 4, 3, pics),
    "eyed3_v23": lambda path, pics: eyed3_file(path, eyed3.id3.ID3_V2_3, "utf16", pics),
    "eyed3_v24": lambda path, pics: eyed3_file(path, eyed3.id3.ID3_V2_4, "utf8", pics),
}


def set_case(checks, tool, folder, base):
    """Set a JPEG front cover, replace it with a PNG, remove it: after each
    step both peers read the front cover the tool was given (or none), and
    every other picture and frame is byte for byte what it was."""
    jpeg_path, jpeg = make_image(folder, "front.jpg", "120x90")
    png_path, png = make_image(folder, "front.png", "64x64", "plasma:fractal")
    _, back = make_image(folder, "back.png", "40x30")
    path = os.path.join(folder, base + ".mp3")
    SET_BASES[base](path, [(BACK, "image/png", "Back", back), (FRONT, "image/jpeg", "Old", jpeg[:500])])
    original = other_frames(read_bytes(path))
    others_before = [p for p in mutagen_pictures(path) if p[0] != FRONT]

    for step, arguments, expected in (("set", ["v2.cover=@" + jpeg_path], (jpeg, "image/jpeg")),
                                      ("replace", ["v2.cover=@" + png_path], (png, "image/png")),
                                      ("remove", ["v2.cover="], None)):
        peers.run([tool, "set"] + arguments + ["--", path])
        for who, pictures in (("mutagen", mutagen_pictures(path)), ("eyeD3", eyed3_pictures(path))):
            fronts = [(mime, data) for kind, mime, _, data in pictures if kind == FRONT]
            checks.equal("%s: %s reads the front cover" % (step, who), fronts,
                         [(expected[1], expected[0])] if expected else [])
        checks.equal(step + ": mutagen reads the other pictures as before",
                     [p for p in mutagen_pictures(path) if p[0] != FRONT], others_before)
        now = other_frames(read_bytes(path))
        if base == "bare":
            checks.equal(step + ": the audio and the ID3v1 block are unchanged", now[1:], original[1:])
        else:
            checks.equal(step + ": every other frame, the audio and the ID3v1 block are byte for "
                         "byte what they were", now, original)
        if expected:
            checks.equal(step + ": cover save gives the bytes back", saved_cover(tool, path, folder),
                         expected[0])


def read_case(checks, tool, folder, writer):
    """The tool lists what the writer put in, and saves the front cover."""
    _, jpeg = make_image(folder, "front.jpg", "120x90")
    _, png = make_image(folder, "back.png", "40x30")
    _, gif = make_image(folder, "artist.gif", "17x11")
    description = "C\u00f6v\u00e9r \u2713"
    pictures = [(BACK, "image/png", "R\u00fcckseite", png), (FRONT, "image/jpeg", description, jpeg),
                (ARTIST, "image/gif", "", gif)]
    path = os.path.join(folder, writer + ".mp3")
    if writer == "v22_pic":
        v22_file(path, [(BACK, b"PNG", "R\u00fcckseite", png), (FRONT, b"JPG", description, jpeg),
                        (ARTIST, b"GIF", "", gif)])
    else:
        WRITERS[writer](path, pictures)
    sizes = {FRONT: (120, 90), BACK: (40, 30), ARTIST: (17, 11)}
    expected = [{"readable": True, "type": kind, "type_name": name, "mime_type": mime,
                 "description": desc, "bytes": len(data), "width": sizes[kind][0],
                 "height": sizes[kind][1]}
                for (kind, mime, desc, data), name in zip(pictures, ["Back cover", "Front cover", "Artist"])]
    listed = tool_pictures(tool, path)
    # eyeD3 orders pictures its own way; the tool lists them in tag order.
    key = lambda p: p["type"]
    checks.equal("the tool lists every picture as written", sorted(listed, key=key),
                 sorted(expected, key=key))
    checks.equal("cover save gives the front cover's bytes", saved_cover(tool, path, folder), jpeg)
    plain = peers.run([tool, "show", "--", path])
    checks.true("the plain listing has the front cover's line",
                "    Picture:      Front cover, image/jpeg, 120x90, %d bytes, \"%s\"\n"
                % (len(jpeg), description) in plain)


WRITERS = {
    "mutagen_v23_utf16": lambda path, pics: mutagen_file(path, 3, 1, pics),
    "mutagen_v24_utf8": lambda path, pics: mutagen_file(path, 4, 3, pics),
    "mutagen_v24_utf16be": lambda path, pics: mutagen_file(path, 4, 2, pics),
    "eyed3_v23": lambda path, pics: eyed3_file(path, eyed3.id3.ID3_V2_3, "utf16", pics),
    "eyed3_v24": lambda path, pics: eyed3_file(path, eyed3.id3.ID3_V2_4, "utf8", pics),
    "v22_pic": None,
}


def v22_case(checks, tool, folder):
    """A v2.2 tag is written as v2.4: its PIC frames become APIC frames with
    MIME types, the images unchanged, as both peers read them."""
    _, jpeg = make_image(folder, "front.jpg", "120x90")
    _, png = make_image(folder, "back.png", "40x30")
    path = os.path.join(folder, "v22.mp3")
    v22_file(path, [(FRONT, b"JPG", "Front", jpeg), (BACK, b"PNG", "B\u00e4ck \u2713", png)])
    peers.run([tool, "set", "v2.artist=Someone", "--", path])
    data = read_bytes(path)
    checks.equal("the tag is v2.4 now", data[3], 4)
    apic = [f for f in peers.raw_frames(peers.split_file(data)[0]) if f[0] == "APIC"]
    checks.equal("two APIC frames", len(apic), 2)
    expected = [(FRONT, "image/jpeg", "Front", jpeg), (BACK, "image/png", "B\u00e4ck \u2713", png)]
    checks.equal("mutagen reads the pictures", mutagen_pictures(path), expected)
    checks.equal("eyeD3 reads the pictures", sorted(eyed3_pictures(path)), sorted(expected))
    checks.equal("the audio and the ID3v1 block are unchanged", peers.split_file(data)[1:],
                 (peers.AUDIO, peers.V1))


def pixels_case(checks, tool, folder):
    """Pixel sizes from the headers of images ImageMagick made."""
    path = os.path.join(folder, "pixels.mp3")
    for name, size, mime in (("a.jpg", "123x45", "image/jpeg"), ("a.png", "67x89", "image/png"),
                             ("a.gif", "10x300", "image/gif"), ("a.bmp", "31x7", "image/bmp"),
                             ("a.webp", "250x99", "image/webp")):
        image, data = make_image(folder, name, size)
        with open(path, "wb") as f:
            f.write(peers.AUDIO)
        peers.run([tool, "set", "v2.cover=@" + image, "--", path])
        listed = tool_pictures(tool, path)
        width, height = (int(n) for n in size.split("x"))
        checks.equal(name, [(p["mime_type"], p["width"], p["height"], p["bytes"]) for p in listed],
                     [(mime, width, height, len(data))])
        checks.equal(name + ": mutagen reads it", [p[1:] for p in mutagen_pictures(path)],
                     [(mime, "", data)])


def names():
    return (["set." + base for base in SET_BASES] + ["read." + writer for writer in WRITERS]
            + ["v22.upgrade", "pixels.formats"])


def run_case(tool, case, folder):
    group, name = case.split(".")
    checks = peers.Checks(case)
    if group == "set":
        set_case(checks, tool, folder, name)
    elif group == "read":
        read_case(checks, tool, folder, name)
    elif group == "v22":
        v22_case(checks, tool, folder)
    else:
        pixels_case(checks, tool, folder)
    return checks


if __name__ == "__main__":
    sys.exit(peers.main_of(names, run_case, "quendra-covers-"))

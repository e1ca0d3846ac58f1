#!/usr/bin/python3
"""The benchmark's Python peers, doing quendra-tag's work through their
libraries over every file named:

    peers.py mutagen|eyed3 read FILE...        all fields of both tags
    peers.py mutagen|eyed3 edit TITLE FILE...  the ID3v2 title
    peers.py mutagen|eyed3 grow TEXT FILE...   the ID3v2 comment
    peers.py mutagen|eyed3 strip FILE...       remove the ID3v2 tag
"""

import sys

FIELDS = ("TIT2", "TPE1", "TALB", "TYER", "TDRC", "COMM", "TRCK", "TCON", "TCOM", "TOPE",
          "TCOP", "TENC", "WXXX")


def mutagen_work(task, text, files):
    import mutagen.id3 as mid3
    total = 0
    for path in files:
        if task == "strip":
            mid3.delete(path, delete_v1=False, delete_v2=True)
            continue
        tags = mid3.ID3(path)  # both tags
        if task == "read":
            total += sum(len(str(frame)) for key in FIELDS for frame in tags.getall(key))
            continue
        version = tags.version[1]
        if task == "edit":
            tags.setall("TIT2", [mid3.TIT2(encoding=3, text=text)])
        else:
            tags.setall("COMM", [mid3.COMM(encoding=3, lang="eng", desc="", text=text)])
        if version == 3:
            tags.update_to_v23()
        tags.save(path, v2_version=version, v1=mid3.ID3v1SaveOptions.UPDATE)
    return total


def eyed3_work(task, text, files):
    import eyed3
    import eyed3.id3
    eyed3.log.setLevel("ERROR")
    total = 0
    for path in files:
        if task == "strip":
            eyed3.id3.Tag.remove(path, eyed3.id3.ID3_V2)
            continue
        tag = eyed3.id3.Tag()
        tag.parse(path, eyed3.id3.ID3_V2)
        if task == "read":
            v1 = eyed3.id3.Tag()
            v1.parse(path, eyed3.id3.ID3_V1)
            for t in (tag, v1):
                total += sum(len(str(value or "")) for value in (
                    t.title, t.artist, t.album, t.getBestDate(), t.track_num, t.genre,
                    t.comments[0].text if len(t.comments) else ""))
            total += sum(len(str(value or "")) for value in (
                tag.composer, tag.original_artist, tag.copyright, tag.encoded_by))
            continue
        if task == "edit":
            tag.title = text
        else:
            tag.comments.set(text, "", b"eng")
        tag.save(path, version=tag.version)
    return total


def main():
    library, task = sys.argv[1], sys.argv[2]
    with_text = task in ("edit", "grow")
    text = sys.argv[3] if with_text else None
    files = sys.argv[4:] if with_text else sys.argv[3:]
    work = mutagen_work if library == "mutagen" else eyed3_work
    print(work(task, text, files))
    return 0


if __name__ == "__main__":
    sys.exit(main())

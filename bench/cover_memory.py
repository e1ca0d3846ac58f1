#!/usr/bin/python3
"""Peak memory of quendra-tag with a large cover picture on large files.

For each file size, a file with a small ID3v2.3 tag (as mutagen writes
it), that much audio and an ID3v1 block gets a cover of 5 MiB (the tag
grows, the audio moves), is listed, has its cover saved, its title edited,
its cover replaced by another of the same size, its cover removed, and its
tag stripped. Each step is one run of the tool; its peak resident memory
is what /usr/bin/time reports. The engine copies the audio in chunks and
holds only the tag, so every row must stay flat across the file sizes.
Called by bench/cover.sh, which builds the tool first.
"""

import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bench  # noqa: E402  (the corpus helpers and the measuring of bench.py)

MIB = 1024 * 1024


def cover_bytes(seed, size):
    """A JPEG signature, then bytes that do not compress, `size` in all."""
    block = bytes((seed * 131 + i * 17 + (i >> 8) * 7) & 0xFF for i in range(MIB))
    data = b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + block * (size // MIB + 1)
    return data[:size]


def make_file(path, mib):
    import mutagen.id3 as mid3
    with open(path, "wb") as f:
        f.write(b"")
    tags = mid3.ID3()
    tags.add(mid3.TIT2(encoding=1, text="Song \u2713"))
    tags.add(mid3.TPE1(encoding=1, text="Artist"))
    tags.update_to_v23()
    tags.save(path, v2_version=3, v1=0, padding=lambda info: 1024)
    chunk = bench.mpeg_frames(MIB, 5)
    with open(path, "ab") as f:
        for _ in range(mib):
            f.write(chunk)
        f.write(bench.v1_block(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="Release build folder with quendra-tag")
    parser.add_argument("--work", help="scratch folder (default: BUILD/cover-corpus)")
    parser.add_argument("--sizes", default="20,200,800", help="file sizes in MiB")
    parser.add_argument("--cover-mib", type=int, default=5)
    parser.add_argument("--out", help="also write the report to this file")
    args = parser.parse_args()

    tool = os.path.join(os.path.abspath(args.build), "cli", "quendra-tag")
    work = os.path.abspath(args.work or os.path.join(args.build, "cover-corpus"))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    covers = []
    for seed in (1, 2):
        path = os.path.join(work, "cover%d.jpg" % seed)
        with open(path, "wb") as f:
            f.write(cover_bytes(seed, args.cover_mib * MIB))
        covers.append(path)
    steps = [
        ("set the cover (tag grows)", lambda f: ["set", "v2.cover=@" + covers[0], "--", f]),
        ("show --json", lambda f: ["show", "--json", "--", f]),
        ("cover save", lambda f: ["cover", "save", "--force", "--", f, os.path.join(work, "saved.jpg")]),
        ("edit the title (in place)", lambda f: ["set", "v2.title=Edited", "--", f]),
        ("replace the cover (in place)", lambda f: ["set", "v2.cover=@" + covers[1], "--", f]),
        ("remove the cover (in place)", lambda f: ["set", "v2.cover=", "--", f]),
        ("strip the tag", lambda f: ["strip", "v2", "--", f]),
    ]
    sizes = [int(s) for s in args.sizes.split(",")]
    peaks = {name: [] for name, _ in steps}
    for mib in sizes:
        path = os.path.join(work, "file.mp3")
        print("cover bench: %d MiB" % mib, flush=True)
        make_file(path, mib)
        subprocess.run(["sync"], check=True)
        for name, arguments in steps:
            _, peak = bench.measure([tool] + arguments(path))
            peaks[name].append(peak)
        os.remove(path)
    shutil.rmtree(work, ignore_errors=True)

    lines = ["| step, %d MiB cover | %s |" % (args.cover_mib, " | ".join("%d MiB file" % m for m in sizes)),
             "|---|" + "---:|" * len(sizes)]
    for name, _ in steps:
        lines.append("| %s | %s |" % (name, " | ".join("%.1f" % p for p in peaks[name])))
    spread = max(max(p) - min(p) for p in peaks.values())
    report = ("Peak resident memory (MiB) of quendra-tag:\n\n" + "\n".join(lines)
              + "\n\nLargest difference between file sizes for one step: %.1f MiB" % spread)
    print()
    print(report)
    if args.out:
        with open(args.out, "w") as f:
            f.write(report + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

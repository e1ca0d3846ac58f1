#!/usr/bin/python3
"""Times quendra-tag against its peers on the same work, in one run.

Makes a corpus (many small MP3s with v2.3 tags, UTF-16 texts and a ~30 KB
picture; a few large ones), then runs every tool on each task several
times, the files in the page cache, and prints a table of medians, ratios
to TagLib and to the floor, and each tool's peak memory. Called by
bench/run.sh, which builds the programs first.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # Debian's, which has mutagen and eyeD3
PEERS = os.path.join(HERE, "peers.py")
MIB = 1024 * 1024


# --- the corpus -------------------------------------------------------------------

def mpeg_frames(size, seed):
    """MPEG-1 layer III frame headers (128 kbit/s, 44.1 kHz) with filler."""
    out = bytearray()
    for n in range(size // 417 + 1):
        frame = b"\xff\xfb\x90\x64" + bytes((seed + n * 31 + i * 7) & 0xFF for i in range(413))
        out += frame
        if len(out) >= 64 * 1024:
            break
    block = bytes(out)
    return (block * (size // len(block) + 1))[:size]


def v1_block(n):
    def field(text, size):
        data = text.encode("latin-1")[:size]
        return data + b"\0" * (size - len(data))
    return (b"TAG" + field("Song %04d" % n, 30) + field("Artist", 30) + field("Album", 30)
            + field("1999", 4) + field("Comment", 28) + b"\0" + bytes([n % 255 + 1]) + bytes([17]))


def write_tagged(path, n, audio, picture):
    import mutagen.id3 as mid3
    with open(path, "wb") as f:
        f.write(audio)
    tags = mid3.ID3()
    tags.add(mid3.TIT2(encoding=1, text="Song %04d \u2713 \u6f22\u5b57" % n))
    tags.add(mid3.TPE1(encoding=1, text="\u00c4rtist %d" % (n % 50)))
    tags.add(mid3.TALB(encoding=1, text="Alb\u00fcm %d" % (n % 200)))
    tags.add(mid3.TDRC(encoding=1, text="1999"))
    tags.add(mid3.TRCK(encoding=1, text="%d/12" % (n % 12 + 1)))
    tags.add(mid3.TCON(encoding=1, text="Rock"))
    tags.add(mid3.COMM(encoding=1, lang="eng", desc="", text="C\u00f6mment %d" % n))
    tags.add(mid3.TCOM(encoding=1, text="C\u00f6mposer"))
    tags.add(mid3.TENC(encoding=1, text="Enc\u00f6der"))
    tags.add(mid3.APIC(encoding=1, mime="image/jpeg", type=3, desc="Cover", data=picture))
    tags.update_to_v23()
    tags.save(path, v2_version=3, v1=0, padding=lambda info: 1024)
    with open(path, "ab") as f:
        f.write(v1_block(n))


def make_corpus(folder, count, audio_kib, large_count, large_mib):
    stamp = os.path.join(folder, "corpus-%d-%d-%d-%d" % (count, audio_kib, large_count, large_mib))
    small, large = os.path.join(folder, "small"), os.path.join(folder, "large")
    if os.path.exists(stamp):
        return small, large
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(small)
    os.makedirs(large)
    picture = b"\xff\xd8\xff\xe0" + bytes((i * 131 + 17) & 0xFF for i in range(30 * 1024 - 4))
    audio = mpeg_frames(audio_kib * 1024, 1)
    print("bench: making %d small files of %d KiB audio" % (count, audio_kib), flush=True)
    for n in range(count):
        write_tagged(os.path.join(small, "song%05d.mp3" % n), n, audio, picture)
    print("bench: making %d large files of %d MiB" % (large_count, large_mib), flush=True)
    chunk = mpeg_frames(MIB, 2)
    for n in range(large_count):
        path = os.path.join(large, "large%d.mp3" % n)
        write_tagged(path, n, b"", picture)
        with open(path, "rb") as f:
            tagged = f.read()
        tag, v1 = tagged[:-128], tagged[-128:]
        with open(path, "wb") as f:
            f.write(tag)
            for _ in range(large_mib):
                f.write(chunk)
            f.write(v1)
    open(stamp, "w").close()
    return small, large


def files_in(folder):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".mp3"))


def restore(pristine, work):
    """A fresh copy of the pristine files, written back to disk so that no
    earlier run's dirty pages are flushed during the next measurement."""
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(pristine, work)
    subprocess.run(["sync"], check=True)
    return files_in(work)


def warm(files):
    for path in files:
        with open(path, "rb") as f:
            while f.read(MIB):
                pass


# --- measuring ---------------------------------------------------------------------------

def measure(command):
    """Wall time in seconds and peak resident memory in MiB of one run."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
        peak_kib = int(report.read().strip().splitlines()[-1])
    if result.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (command[0], result.returncode,
                                                  result.stderr.decode("utf-8", "replace")[-500:]))
    return elapsed, peak_kib / 1024.0


class Task:
    def __init__(self, name, floor_name):
        self.name = name
        self.floor_name = floor_name
        self.times = {}
        self.peaks = {}

    def record(self, tool, elapsed, peak):
        self.times.setdefault(tool, []).append(elapsed)
        self.peaks[tool] = max(self.peaks.get(tool, 0.0), peak)

    def median(self, tool):
        return statistics.median(self.times[tool]) if tool in self.times else None


def run_task(task, tools, trials, slow_trials, prepare):
    """Round-robin over the tools, `trials` rounds (`slow_trials` for the
    slow peers), each run on freshly prepared files. Each round starts with
    another tool, so that no tool always follows the same one."""
    for round_number in range(trials):
        shift = round_number % len(tools)
        for tool, make_command, slow in tools[shift:] + tools[:shift]:
            if slow and round_number >= slow_trials:
                continue
            files = prepare()
            elapsed, peak = measure(make_command(files))
            task.record(tool, elapsed, peak)
        print("bench: %s round %d done" % (task.name, round_number + 1), flush=True)


# --- the report --------------------------------------------------------------------------

def ratio(a, b):
    return "%.2f" % (a / b) if a is not None and b else "-"


def table(tasks):
    lines = ["| task | tool | median s | x TagLib | x floor | peak MiB |",
             "|---|---|---:|---:|---:|---:|"]
    for task in tasks:
        taglib = task.median("TagLib")
        floor = task.median(task.floor_name)
        for tool in task.times:
            m = task.median(tool)
            lines.append("| %s | %s | %.3f | %s | %s | %.1f |" % (
                task.name, tool, m, ratio(m, taglib), ratio(m, floor), task.peaks[tool]))
    return "\n".join(lines)


def verdicts(tasks, memory_rows):
    by_name = {t.name.split(" ")[0]: t for t in tasks}
    out = []

    def line(ok, text):
        out.append("- %s: %s" % ("met" if ok else "NOT met", text))

    read, edit = by_name.get("read"), by_name.get("edit")
    if read:
        q, tl, fl = read.median("quendra-tag"), read.median("TagLib"), read.median("floor")
        line(q * 2 <= tl, "reading: %.2fx TagLib's time (target at most 0.50x)" % (q / tl))
        line(q <= 2 * fl, "reading: %.2fx the floor (target at most 2x)" % (q / fl))
    if edit:
        q, tl = edit.median("quendra-tag"), edit.median("TagLib")
        line(q < tl, "in-place edit: %.2fx TagLib's time (target below 1x)" % (q / tl))
    for key in ("grow", "strip"):
        t = by_name.get(key)
        if t:
            q, fl = t.median("quendra-tag"), t.median("safe floor")
            line(q <= 1.2 * fl, "%s: %.2fx the safe floor (target at most 1.2x)" % (key, q / fl))
    peaks = [(t.name, t.peaks["quendra-tag"]) for t in tasks if "quendra-tag" in t.peaks]
    peaks += [(name, peak) for name, peak in memory_rows]
    worst = max(peaks, key=lambda p: p[1])
    line(worst[1] < 5.0, "peak memory of quendra-tag: at most %.1f MiB (%s) (target under 5 MiB)"
         % (worst[1], worst[0]))
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="Release build folder with the programs")
    parser.add_argument("--work", help="corpus folder (default: BUILD/corpus)")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--audio-kib", type=int, default=64)
    parser.add_argument("--large", type=int, default=3)
    parser.add_argument("--large-mib", type=int, default=200)
    parser.add_argument("--memory-mib", default="20,200,800",
                        help="file sizes for the memory-against-size check")
    parser.add_argument("--trials", type=int, default=5)
    parser.add_argument("--slow-trials", type=int, default=3)
    parser.add_argument("--out", help="also write the report to this file")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    tool = os.path.join(build, "cli", "quendra-tag")
    taglib = os.path.join(build, "bench", "taglib_peer")
    floor = os.path.join(build, "bench", "floor")
    work = os.path.abspath(args.work or os.path.join(build, "corpus"))
    pristine_small, pristine_large = make_corpus(os.path.join(work, "pristine"), args.files,
                                                 args.audio_kib, args.large, args.large_mib)
    small_work, large_work = os.path.join(work, "small"), os.path.join(work, "large")
    title = "Edited title \u2713 \u65b0"
    grown = "Grown comment \u2713 " * 200  # beyond the 1024 bytes of padding

    def peers(task_word, text=None):
        extra = [text] if text is not None else []
        return [
            ("TagLib", lambda f: [taglib, task_word] + extra + f, False),
            ("mutagen", lambda f: [PYTHON, PEERS, "mutagen", task_word] + extra + f, True),
            ("eyeD3", lambda f: [PYTHON, PEERS, "eyed3", task_word] + extra + f, True),
        ]

    tasks = []

    small_files = restore(pristine_small, small_work)
    warm(small_files)
    read = Task("read (%d files)" % len(small_files), "floor")
    run_task(read, [("quendra-tag", lambda f: [tool, "show", "--json", "--"] + f, False)]
             + peers("read") + [("id3v2", lambda f: ["id3v2", "-l"] + f, True),
                                ("floor", lambda f: [floor, "read"] + f, False)],
             args.trials, args.slow_trials, lambda: small_files)
    tasks.append(read)

    def fresh_small():
        files = restore(pristine_small, small_work)
        warm(files)
        return files

    edit = Task("edit (%d files, in place)" % len(small_files), "floor")
    run_task(edit, [("quendra-tag", lambda f: [tool, "set", "v2.title=" + title, "--"] + f, False)]
             + peers("edit", title) + [("id3v2", lambda f: ["id3v2", "-2", "-t", title] + f, True),
                                       ("floor", lambda f: [floor, "read"] + f, False)],
             args.trials, args.slow_trials, fresh_small)
    tasks.append(edit)

    def fresh_large():
        files = restore(pristine_large, large_work)
        warm(files)
        return files

    size = "%d x %d MiB" % (args.large, args.large_mib)
    grow = Task("grow (%s)" % size, "safe floor")
    run_task(grow, [("quendra-tag", lambda f: [tool, "set", "v2.comment=" + grown, "--"] + f, False)]
             + peers("grow", grown) + [("id3v2", lambda f: ["id3v2", "-2", "-c", grown] + f, True),
                                       ("safe floor", lambda f: [floor, "safe"] + f, False)],
             args.trials, args.slow_trials, fresh_large)
    tasks.append(grow)

    strip = Task("strip (%s)" % size, "safe floor")
    run_task(strip, [("quendra-tag", lambda f: [tool, "strip", "v2", "--"] + f, False)]
             + peers("strip") + [("id3v2", lambda f: ["id3v2", "-d"] + f, True),
                                 ("safe floor", lambda f: [floor, "safe"] + f, False)],
             args.trials, args.slow_trials, fresh_large)
    tasks.append(strip)
    shutil.rmtree(large_work, ignore_errors=True)

    # The engine's rewrites copy the audio in chunks: their peak memory must
    # not grow with the file's size.
    memory_rows = []
    memory_lines = ["| file size | grow peak MiB | strip peak MiB |", "|---:|---:|---:|"]
    sized = os.path.join(work, "sized")
    for mib in (int(m) for m in args.memory_mib.split(",")):
        shutil.rmtree(sized, ignore_errors=True)
        os.makedirs(sized)
        path = os.path.join(sized, "sized.mp3")
        with open(files_in(pristine_large)[0], "rb") as f:
            head = f.read(64 * 1024)
        tag_end = 10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F))
        chunk = mpeg_frames(MIB, 3)
        with open(path, "wb") as f:
            f.write(head[:tag_end])
            for _ in range(mib):
                f.write(chunk)
        subprocess.run(["sync"], check=True)
        _, grow_peak = measure([tool, "set", "v2.comment=" + grown, "--", path])
        _, strip_peak = measure([tool, "strip", "v2", "--", path])
        memory_rows += [("grow %d MiB" % mib, grow_peak), ("strip %d MiB" % mib, strip_peak)]
        memory_lines.append("| %d MiB | %.1f | %.1f |" % (mib, grow_peak, strip_peak))
    shutil.rmtree(sized, ignore_errors=True)

    report = "\n\n".join([
        "Medians of %d runs (%d for mutagen, eyeD3 and id3v2), files in the page cache; "
        "floor: open, read the first 64 KiB and the last 128 bytes, close; safe floor: copy "
        "the file, fsync, rename over the original." % (args.trials, args.slow_trials),
        table(tasks),
        "Peak memory of quendra-tag against file size:",
        "\n".join(memory_lines),
        "Targets:",
        verdicts(tasks, memory_rows)])
    print()
    print(report)
    if args.out:
        with open(args.out, "w") as f:
            f.write(report + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

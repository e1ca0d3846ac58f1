#!/usr/bin/python3
"""Runs the GUI benchmark (list_bench.exe) under Wine and prints a table.

Makes folders of empty .mp3 files (for the scenarios of the file list) or
of empty subfolders (for the tree's "expand") inside the Wine prefix's C:
drive (once, from Linux: creating them from Windows would look every new
name up in an ever larger folder), then runs one process per trial and
folder size, so that each peak memory belongs to one run. Called by
bench/gui/run.sh, which builds the program, prepares the prefix and starts
the Wine server.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys

FIELDS = ("done_s", "max_unanswered_s", "empty_mib", "peak_above_empty_mib")


def make_folder(prefix, count):
    """C:\\quendra-bench\\files-N holding N empty files track00001.mp3 ..."""
    folder = os.path.join(prefix, "drive_c", "quendra-bench", "files-%d" % count)
    os.makedirs(folder, exist_ok=True)
    names = set(os.listdir(folder))
    wanted = {"track%05d.mp3" % n for n in range(1, count + 1)}
    for extra in names - wanted:
        os.remove(os.path.join(folder, extra))
    for name in wanted - names:
        open(os.path.join(folder, name), "wb").close()
    return "C:\\quendra-bench\\files-%d" % count


# A small ID3v2.3 tag (room to spare), the audio and an ID3v1 block: the
# files of the scenarios that edit tags.
def _frame(frame_id, text):
    data = b"\x00" + text.encode("latin-1")
    return frame_id.encode() + len(data).to_bytes(4, "big") + b"\x00\x00" + data


def tagged_file(n):
    frames = (_frame("TIT2", "Track %d" % n) + _frame("TPE1", "Artist") +
              _frame("TALB", "Album") + _frame("TRCK", str(n % 100 + 1)) +
              _frame("TCON", "Rock") + _frame("TYER", "2006"))
    body = frames + b"\x00" * 512
    size = bytes([(len(body) >> 21) & 0x7F, (len(body) >> 14) & 0x7F,
                  (len(body) >> 7) & 0x7F, len(body) & 0x7F])
    block = bytearray(128)
    block[0:3] = b"TAG"
    block[3:3 + len("Track %d" % n)] = ("Track %d" % n).encode()
    block[127] = 17
    return b"ID3\x03\x00\x00" + size + body + b"\xff\xfb\x90\x64" * 1024 + bytes(block)


def make_tagged_folder(prefix, count):
    """C:\\quendra-bench\\tagged-N holding N tagged .mp3 files, written afresh
    for every run (an update changes them)."""
    folder = os.path.join(prefix, "drive_c", "quendra-bench", "tagged-%d" % count)
    os.makedirs(folder, exist_ok=True)
    for n in range(1, count + 1):
        with open(os.path.join(folder, "track%05d.mp3" % n), "wb") as f:
            f.write(tagged_file(n))
    os.sync()
    return "C:\\quendra-bench\\tagged-%d" % count


TAGGED_SCENARIOS = ("show-several", "update-several")


def make_folder_of_folders(prefix, count):
    """C:\\quendra-bench\\folders-N holding N empty folders "Artist 1" to
    "Artist N" (numbers of any length: the order shown is not the order of
    the characters, nor the file system's)."""
    folder = os.path.join(prefix, "drive_c", "quendra-bench", "folders-%d" % count)
    os.makedirs(folder, exist_ok=True)
    names = set(os.listdir(folder))
    wanted = {"Artist %d" % n for n in range(1, count + 1)}
    for extra in names - wanted:
        shutil.rmtree(os.path.join(folder, extra))
    for name in wanted - names:
        os.mkdir(os.path.join(folder, name))
    return "C:\\quendra-bench\\folders-%d" % count


def run_once(exe, scenario, folder, count, timeout):
    command = ["wine", exe, "--scenario", scenario, "--folder", folder,
               "--expect", str(count), "--timeout", str(timeout)]
    try:
        # The program ends itself at its timeout; this one is a safety net.
        result = subprocess.run(command, capture_output=True, text=True, timeout=timeout + 120)
    except subprocess.TimeoutExpired:
        return {"timeout": timeout}
    out = result.stdout
    timed_out = re.search(r"timeout=(\S+)", out)
    if timed_out:
        return {"timeout": timeout}
    figures = dict(re.findall(r"(\w+)=(\S+)", out))
    if result.returncode != 0 or not all(f in figures for f in FIELDS):
        sys.exit("gui_bench: run failed (%d):\n%s%s" % (result.returncode, out, result.stderr))
    if int(figures["items"]) != count:
        sys.exit("gui_bench: %s items shown, %d expected" % (figures["items"], count))
    return {f: float(figures[f]) for f in FIELDS}


def describe(runs, field):
    if any("timeout" in r for r in runs):
        return "> %d s" % runs[0]["timeout"] if field == "done_s" else "n/a"
    return "%.3f" % statistics.median(r[field] for r in runs) if field.endswith("_s") \
        else "%.1f" % statistics.median(r[field] for r in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, help="list_bench.exe")
    parser.add_argument("--prefix", required=True, help="the Wine prefix")
    parser.add_argument("--scenario", default="select",
                        help="select, sort, show-several, update-several or expand")
    parser.add_argument("--sizes", help="folder sizes (default 1000,5000,50000; "
                        "for expand 2000,20000)")
    parser.add_argument("--trials", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=600,
                        help="seconds after which a run counts as '> N s'")
    parser.add_argument("--out", help="also write the table to this file")
    args = parser.parse_args()

    expand = args.scenario == "expand"
    sizes = args.sizes or ("2000,20000" if expand else "1000,5000,50000")
    rows = []
    for count in (int(s) for s in sizes.split(",")):
        tagged = args.scenario in TAGGED_SCENARIOS
        folder = None if tagged else (make_folder_of_folders if expand else make_folder)(
            args.prefix, count)
        runs = []
        for _ in range(args.trials):
            if tagged:
                folder = make_tagged_folder(args.prefix, count)
            run = run_once(args.exe, args.scenario, folder, count, args.timeout)
            runs.append(run)
            print("  %d %s: %s" % (count, "folders" if expand else "files", run),
                  file=sys.stderr, flush=True)
            if "timeout" in run:
                break  # one timeout says enough
        rows.append("| %s | %d | %s | %s | %s | %s |" % (
            args.scenario, count, describe(runs, "done_s"), describe(runs, "max_unanswered_s"),
            describe(runs, "peak_above_empty_mib"), describe(runs, "empty_mib")))

    table = "\n".join([
        "| scenario | %s | done, s | longest unanswered, s " % ("folders" if expand else "files") +
        "| peak MiB above start | at start MiB |",
        "|---|---:|---:|---:|---:|---:|",
    ] + rows)
    print(table)
    if args.out:
        with open(args.out, "w") as f:
            f.write(table + "\n")


if __name__ == "__main__":
    main()

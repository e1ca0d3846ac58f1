#!/usr/bin/python3
"""The Windows downloads, made and used as a user gets them: scripts/package.sh
makes the zip and the MSI of this version, the MSI of the same version built
again, and the MSI of a newer one; under Wine, in a prefix of its own, the
zip is unpacked and run, the MSI installed silently, the program started,
the rebuilt and then the newer MSI installed over it, the older one refused
over the newer, and the newer one uninstalled.

The cases run in order; each starts from what the one before left.

Usage: package_tests.py --root REPOSITORY --probe package_probe.exe
       (inside an X display: the program opens its window)
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import traceback
import zipfile

SHIPPED = ["quendra.exe", "quendra-tag.exe", "README.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"]
UPGRADE_CODE = "{C475BE71-0E07-4574-87B1-20B856C2E96D}"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
WINDOW_BOUND_MS = "30000"
WINE_BOUND_S = 180


class Packages:
    """The packages under test, the Wine prefix they are installed into and
    the folders of that prefix where the installer puts things."""

    def __init__(self, root, probe):
        self.root = root
        self.probe = probe
        self.prefix = os.path.join(root, "build", "wineprefix-package")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, LC_ALL="C.UTF-8")
        self.work = tempfile.mkdtemp(prefix="quendra-package-")

    # Building -------------------------------------------------------------

    def build(self):
        package = os.path.join(self.root, "scripts", "package.sh")
        subprocess.run(["bash", package], check=True)
        self.version = read_version(os.path.join(self.root, "build", "package"))
        # The same version built again: another product code.
        rebuilt_dist = os.path.join(self.root, "build", "package-rebuilt")
        subprocess.run(["bash", package, "--out", rebuilt_dist], check=True)
        major, minor, patch = self.version.split(".")
        self.newer_version = "%s.%s.%d" % (major, minor, int(patch) + 1)
        newer_dist = os.path.join(self.root, "build", "package-newer")
        subprocess.run(["bash", package, "--version", self.newer_version, "--out", newer_dist],
                       check=True)
        dist = os.path.join(self.root, "dist")
        self.zip = os.path.join(dist, "quendra-%s-win32.zip" % self.version)
        self.msi = os.path.join(dist, "Quendra-%s.msi" % self.version)
        self.rebuilt_zip = os.path.join(rebuilt_dist, "quendra-%s-win32.zip" % self.version)
        self.rebuilt_msi = os.path.join(rebuilt_dist, "Quendra-%s.msi" % self.version)
        self.newer_zip = os.path.join(newer_dist, "quendra-%s-win32.zip" % self.newer_version)
        self.newer_msi = os.path.join(newer_dist, "Quendra-%s.msi" % self.newer_version)

    # Wine -----------------------------------------------------------------

    def start_wine(self):
        """A new prefix each run, so that nothing is installed before the
        first case, and its own server."""
        shutil.rmtree(self.prefix, ignore_errors=True)
        self.bash("wine_prefix_ready; wine_server_start")
        local = self.windows_variable("LOCALAPPDATA")
        roaming = self.windows_variable("APPDATA")
        self.installed_program = local + r"\Programs\Quendra\quendra.exe"
        self.install_dir = self.unix_path(local + r"\Programs\Quendra")
        self.shortcut_link = roaming + r"\Microsoft\Windows\Start Menu\Programs\Quendra.lnk"
        self.shortcut = self.unix_path(self.shortcut_link)

    def stop_wine(self):
        self.bash("wine_server_stop")
        shutil.rmtree(self.work, ignore_errors=True)

    def bash(self, commands):
        env_script = os.path.join(self.root, "scripts", "wine-env.sh")
        subprocess.run(["bash", "-c", 'source "$0"; ' + commands, env_script], env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=WINE_BOUND_S)

    def wine(self, *arguments):
        run = os.path.join(self.root, "scripts", "wine-run.sh")
        return subprocess.run([run] + list(arguments), env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=WINE_BOUND_S)

    def windows_variable(self, name):
        out = self.wine("cmd.exe", "/c", "echo %" + name + "%").stdout.decode().strip()
        assert out and "%" not in out, (name, out)
        return out

    def unix_path(self, windows_path):
        out = subprocess.run(["winepath", "-u", windows_path], env=self.env, capture_output=True,
                             check=True, timeout=WINE_BOUND_S)
        return out.stdout.decode().strip()

    def windows_path(self, unix_path):
        out = subprocess.run(["winepath", "-w", unix_path], env=self.env, capture_output=True,
                             check=True, timeout=WINE_BOUND_S)
        return out.stdout.decode().strip()

    def msiexec(self, action, msi):
        return self.wine("msiexec", action, self.windows_path(msi), "/qn").returncode

    # What is installed ----------------------------------------------------

    def uninstall_entries(self):
        """DisplayName and DisplayVersion of each entry in the list of
        installed programs."""
        out = self.wine("reg", "query", UNINSTALL_KEY, "/s").stdout.decode("utf-8", "replace")
        entries = []
        for block in re.split(r"\r?\n(?=HKEY_)", out):
            name = re.search(r"^\s+DisplayName\s+REG_SZ\s+(.*?)\s*$", block, re.M)
            version = re.search(r"^\s+DisplayVersion\s+REG_SZ\s+(.*?)\s*$", block, re.M)
            if name:
                entries.append((name.group(1), version.group(1) if version else ""))
        return sorted(entries)

    def installed_files(self):
        if not os.path.isdir(self.install_dir):
            return None
        return {name: read_bytes(os.path.join(self.install_dir, name))
                for name in os.listdir(self.install_dir)}

    def tool_version(self, tool):
        result = self.wine(tool, "--version")
        assert result.returncode == 0, result
        return result.stdout.decode()

    def probe_run(self, *arguments):
        result = self.wine(self.probe, *arguments)
        # The probe prints in the C runtime's text mode: CR LF.
        report = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
        assert result.returncode == 0, "package_probe %s:\n%s%s" % (
            " ".join(arguments), report, result.stderr.decode("utf-8", "replace"))
        return report


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_version(build):
    header = open(os.path.join(build, "generated", "quendra_version.h")).read()
    return re.search(r'^#define QUENDRA_VERSION "([0-9.]+)"$', header, re.M).group(1)


def zip_files(path):
    with zipfile.ZipFile(path) as z:
        return {info.filename: z.read(info) for info in z.infolist()}


def msi_table(msi, table):
    out = subprocess.run(["msiinfo", "export", msi, table], capture_output=True, check=True).stdout
    # Three header lines: names, types, keys.
    return [line.split("\t") for line in out.decode().splitlines()[3:]]


def msi_word_count(msi, work):
    """The summary information's Word Count: bit 1 compressed, bit 3 no
    elevated rights needed."""
    folder = tempfile.mkdtemp(dir=work)
    subprocess.run(["msidump", "-s", "-d", folder, msi], capture_output=True, check=True)
    data = read_bytes(os.path.join(folder, "_Streams", "\x05SummaryInformation"))
    section = struct.unpack_from("<I", data, 44)[0]
    count = struct.unpack_from("<I", data, section + 4)[0]
    for i in range(count):
        pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
        if pid == 15:
            return struct.unpack_from("<i", data, section + offset + 4)[0]
    raise AssertionError("no Word Count in the summary information")


# The cases, in order ------------------------------------------------------

def zip_holds_exactly_the_shipped_files(p):
    with zipfile.ZipFile(p.zip) as z:
        names = [info.filename for info in z.infolist()]
    assert sorted(names) == sorted(SHIPPED), names
    files = zip_files(p.zip)
    licence = files["LICENSE.txt"].decode()
    assert licence.startswith("MIT License\r\n"), licence[:40]
    assert "Copyright (c) 2026 the Quendra developers" in licence
    readme = files["README.txt"].decode()
    assert readme.startswith("# Quendra\r\n") and "\n" not in readme.replace("\r\n", ""), readme[:40]
    notices = files["THIRD-PARTY-NOTICES.txt"].decode()
    for name in ("CLI11", "nlohmann", "GCC RUNTIME LIBRARY EXCEPTION", "mingw-w64", "winpthreads",
                 "Lucent Technologies", "GNU GENERAL PUBLIC LICENSE"):
        assert name in notices, name
    for exe in ("quendra.exe", "quendra-tag.exe"):
        assert files[exe][:2] == b"MZ", exe


def msi_is_a_per_user_install_with_an_upgrade_code(p):
    properties = {row[0]: row[1] for row in msi_table(p.msi, "Property")}
    newer = {row[0]: row[1] for row in msi_table(p.newer_msi, "Property")}
    assert properties["ProductName"] == "Quendra", properties
    assert properties["ProductVersion"] == p.version, properties
    assert newer["ProductVersion"] == p.newer_version, newer
    assert properties["UpgradeCode"] == newer["UpgradeCode"] == UPGRADE_CODE
    assert properties["ProductCode"] != newer["ProductCode"]
    # Per user: no ALLUSERS, and Windows asks for no administrator.
    assert "ALLUSERS" not in properties, properties
    assert msi_word_count(p.msi, p.work) & 8, "the package asks for elevated rights"
    directories = {row[0]: (row[1], row[2]) for row in msi_table(p.msi, "Directory")}
    assert directories["INSTALLDIR"] == ("UserProgramsFolder", "Quendra"), directories
    assert directories["UserProgramsFolder"] == ("LocalAppDataFolder", "Programs"), directories
    files = sorted(row[2].split("|")[-1] for row in msi_table(p.msi, "File"))
    assert files == sorted(SHIPPED), files
    shortcuts = msi_table(p.msi, "Shortcut")
    assert [(s[1], s[2]) for s in shortcuts] == [("ProgramMenuFolder", "Quendra")], shortcuts


def portable_zip_runs_where_it_is_unpacked(p):
    folder = os.path.join(p.work, "unpacked here")
    with zipfile.ZipFile(p.zip) as z:
        z.extractall(folder)
    assert p.tool_version(os.path.join(folder, "quendra-tag.exe")) == "quendra-tag %s\n" % p.version
    report = p.probe_run("window", p.windows_path(os.path.join(folder, "quendra.exe")), "Quendra",
                         WINDOW_BOUND_MS)
    assert "window: Quendra\n" in report, report


EXPLORER_VERB = r"HKCU\Software\Classes\SystemFileAssociations\.mp3\shell\Quendra.EditTags"


def msi_installs_silently_for_the_user(p):
    assert p.installed_files() is None, "installed before the first install"
    assert p.msiexec("/i", p.msi) == 0
    assert p.installed_files() == zip_files(p.zip), sorted(p.installed_files() or [])
    assert os.path.isfile(p.shortcut), p.shortcut
    p.probe_run("shortcut", p.shortcut_link, p.installed_program)
    assert p.uninstall_entries() == [("Quendra", p.version)], p.uninstall_entries()
    # Explorer's menu of MP3 files opens the file in the installed program.
    caption = p.wine("reg", "query", EXPLORER_VERB, "/ve").stdout.decode(errors="replace")
    assert "Edit tags with Quendra" in caption, caption
    command = p.wine("reg", "query", EXPLORER_VERB + r"\command", "/ve").stdout.decode(errors="replace")
    assert '"%s" "%%1"' % p.installed_program in command, command


def installed_program_shows_its_main_window(p):
    report = p.probe_run("window", p.installed_program, "Quendra", WINDOW_BOUND_MS)
    assert "window: Quendra\n" in report and "exit code: 0\n" in report, report


def installed_executables_carry_the_version(p):
    tool = os.path.join(p.install_dir, "quendra-tag.exe")
    assert p.tool_version(tool) == "quendra-tag %s\n" % p.version
    for name in ("quendra.exe", "quendra-tag.exe"):
        p.probe_run("version", p.windows_path(os.path.join(p.install_dir, name)), p.version, name)


def same_version_built_again_replaces_the_installed_one(p):
    assert p.msiexec("/i", p.rebuilt_msi) == 0
    assert p.uninstall_entries() == [("Quendra", p.version)], p.uninstall_entries()
    assert p.installed_files() == zip_files(p.rebuilt_zip), sorted(p.installed_files() or [])
    assert os.path.isfile(p.shortcut)


def newer_version_replaces_the_older(p):
    assert p.msiexec("/i", p.newer_msi) == 0
    assert p.uninstall_entries() == [("Quendra", p.newer_version)], p.uninstall_entries()
    assert p.installed_files() == zip_files(p.newer_zip), sorted(p.installed_files() or [])
    assert os.path.isfile(p.shortcut)
    tool = os.path.join(p.install_dir, "quendra-tag.exe")
    assert p.tool_version(tool) == "quendra-tag %s\n" % p.newer_version


def older_version_is_refused_over_the_newer(p):
    assert p.msiexec("/i", p.msi) != 0
    assert p.uninstall_entries() == [("Quendra", p.newer_version)], p.uninstall_entries()
    assert p.installed_files() == zip_files(p.newer_zip)


def uninstall_removes_the_files_and_the_shortcut(p):
    assert p.msiexec("/x", p.newer_msi) == 0
    assert p.uninstall_entries() == [], p.uninstall_entries()
    assert not os.path.exists(p.install_dir), os.listdir(p.install_dir)
    # %LOCALAPPDATA%\Programs was made for Quendra alone in this prefix.
    assert not os.path.exists(os.path.dirname(p.install_dir))
    assert not os.path.exists(p.shortcut)
    # The installer's own values are gone; the layout the program keeps
    # beside them is the user's and stays, as Windows programs leave it.
    for name in ("UserProgramsFolder", "ProgramFiles", "StartMenuShortcut"):
        assert p.wine("reg", "query", r"HKCU\Software\Quendra", "/v", name).returncode != 0, \
            "registry value left: " + name
    assert p.wine("reg", "query", EXPLORER_VERB + r"\command", "/ve").returncode != 0, \
        "Explorer's menu entry left"


CASES = [zip_holds_exactly_the_shipped_files, msi_is_a_per_user_install_with_an_upgrade_code,
         portable_zip_runs_where_it_is_unpacked, msi_installs_silently_for_the_user,
         installed_program_shows_its_main_window, installed_executables_carry_the_version,
         same_version_built_again_replaces_the_installed_one, newer_version_replaces_the_older, older_version_is_refused_over_the_newer,
         uninstall_removes_the_files_and_the_shortcut]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("package_tests: needs an X display (run it inside xvfb-run)")

    packages = Packages(os.path.abspath(args.root), os.path.abspath(args.probe))
    packages.build()
    print("package tests: Quendra %s, and %s over it" % (packages.version, packages.newer_version),
          flush=True)
    passed = failed = 0
    packages.start_wine()
    try:
        for case in CASES:
            try:
                case(packages)
                passed += 1
                print("[  PASSED  ] package." + case.__name__, flush=True)
            except Exception:
                failed += 1
                print("[  FAILED  ] package." + case.__name__, flush=True)
                traceback.print_exc(file=sys.stdout)
    finally:
        packages.stop_wine()
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

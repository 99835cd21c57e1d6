"""Reads a Windows executable's version resource with pefile, a reader of its own, and
checks what Explorer would show: version_resource_check.py <exe> <program> <version>
[--subsystem MAJOR.MINOR] [--window]. The product is the program without its _XP; the file
version numbers are the version's leading numbers. With --window: a program of the windows
subsystem whose manifest asks for common controls 6 and runs as the user."""

import argparse
import re
import sys

import pefile


def strings_of(pe):
    for info in getattr(pe, "FileInfo", []) or []:
        for block in info:
            if block.Key == b"StringFileInfo":
                for table in block.StringTable:
                    return {key.decode(): value.decode() for key, value in table.entries.items()}
    return {}


def manifest_of(pe):
    for kind in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None).entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []:
        if kind.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    data = language.data.struct
                    return pe.get_data(data.OffsetToData, data.Size).decode("utf-8", "replace")
    return ""


def window_problems(pe):
    problems = []
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        problems.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the windows subsystem")
    manifest = manifest_of(pe)
    if not re.search(r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"', manifest):
        problems.append("no manifest dependency on common controls 6")
    if 'level="asInvoker"' not in manifest:
        problems.append("the manifest does not run the program as the user (asInvoker)")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("program")
    parser.add_argument("version")
    parser.add_argument("--subsystem")
    parser.add_argument("--window", action="store_true")
    args = parser.parse_args()

    pe = pefile.PE(args.exe)
    problems = []
    expected = {
        "ProductName": args.program.removesuffix("_XP"),
        "ProductVersion": args.version,
        "FileVersion": args.version,
        "OriginalFilename": args.program + ".exe",
        "InternalName": args.program,
    }
    found = strings_of(pe)
    for key, value in expected.items():
        if found.get(key) != value:
            problems.append(f"{key} is {found.get(key)!r}, not {value!r}")
    if not found.get("FileDescription"):
        problems.append("no FileDescription")

    numbers = [int(n) for n in re.match(r"[0-9]+(\.[0-9]+)*", args.version).group(0).split(".")]
    numbers += [0] * (4 - len(numbers))
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    wanted = ((numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3])
    if fixed is None or (fixed.FileVersionMS, fixed.FileVersionLS) != wanted:
        problems.append("the fixed file version is not " + ",".join(map(str, numbers)))

    if args.subsystem:
        major, minor = (int(n) for n in args.subsystem.split("."))
        header = pe.OPTIONAL_HEADER
        if (header.MajorSubsystemVersion, header.MinorSubsystemVersion) != (major, minor):
            problems.append(f"subsystem version {header.MajorSubsystemVersion}.{header.MinorSubsystemVersion}, "
                            f"not {args.subsystem}")

    if args.window:
        problems += window_problems(pe)

    for problem in problems:
        print(f"{args.exe}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

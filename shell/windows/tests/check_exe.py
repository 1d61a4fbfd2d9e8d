#!/usr/bin/env python3
"""Reads helion-shield.exe on the build machine: its PE headers (through objdump), its icon group
and manifest (from the resource section, read here) and its version record (through windres).

Usage: check_exe.py EXE VERSION OBJDUMP WINDRES
"""
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24
EN_US = 0x409
ICON_SIDES = [32, 16, 24, 48, 64, 256]

failures = []


def fail(message):
    failures.append(message)


def resources(exe):
    """{type: {id: {language: bytes}}} of the PE file's resource section (numeric ids only)."""
    (pe,) = struct.unpack_from("<I", exe, 0x3C)
    if exe[pe : pe + 4] != b"PE\0\0":
        sys.exit("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", exe, pe + 6)
    table = pe + 24 + optional_size
    for i in range(sections):
        name, _, rva, _, raw = struct.unpack_from("<8sIIII", exe, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        return {}

    def directory(offset, depth):
        named, numbered = struct.unpack_from("<HH", exe, raw + offset + 12)
        out = {}
        for e in range(named + numbered):
            key, target = struct.unpack_from("<II", exe, raw + offset + 16 + 8 * e)
            if key & 0x80000000:
                continue  # a named entry: this program has none it checks
            if target & 0x80000000:
                out[key] = directory(target & 0x7FFFFFFF, depth + 1)
            else:
                data_rva, size = struct.unpack_from("<II", exe, raw + target)
                start = data_rva - rva + raw
                out[key] = exe[start : start + size]
        return out

    return directory(0, 0)


def check_headers(path, objdump):
    headers = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True)
    text = headers.stdout
    if not re.search(r"^Subsystem\s+00000002\s+\(Windows GUI\)$", text, re.M):
        fail("not a GUI program: " + (re.findall(r"^Subsystem.*$", text, re.M) or ["?"])[0])
    for flag in ("DYNAMIC_BASE", "NX_COMPAT", "HIGH_ENTROPY_VA", "TERMINAL_SERVICE_AWARE"):
        if not re.search(rf"^\t+{flag}$", text, re.M):
            fail(f"DllCharacteristics lacks {flag}")
    stack = re.search(r"^SizeOfStackReserve\s+([0-9a-f]+)$", text, re.M)
    if not stack or int(stack.group(1), 16) != 0x100000:
        fail("the main thread's stack reserve is not 1 MiB: " + (stack.group(1) if stack else "?"))


def check_icons(res):
    groups = res.get(RT_GROUP_ICON, {})
    if list(groups) != [32512] or list(groups[32512]) != [EN_US]:
        fail(f"icon groups: want only 32512 in English (US), found { {k: list(v) for k, v in groups.items()} }")
        return
    group = groups[32512][EN_US]
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    sides = []
    for i in range(count):
        width, height, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        side = width or 256
        sides.append(side)
        png = res.get(RT_ICON, {}).get(icon_id, {}).get(EN_US)
        if png is None:
            fail(f"icon {icon_id} of the group is missing")
            continue
        if png[:8] != b"\x89PNG\r\n\x1a\n":
            fail(f"the {side}-pixel image is not stored as PNG")
            continue
        w, h, depth, colour = struct.unpack(">IIBB", png[16:26])
        if (w, h, depth, colour, bits, height or 256) != (side, side, 8, 6, 32, side) or len(png) != size:
            fail(f"the {side}-pixel entry holds a {w}x{h} PNG of depth {depth}, colour type {colour}")
    if kind != 1 or sides != ICON_SIDES:
        fail(f"icon group lists {sides}, want {ICON_SIDES}")


def check_manifest(res):
    manifests = res.get(RT_MANIFEST, {})
    if list(manifests) != [1] or len(manifests[1]) != 1:
        fail(f"want one manifest, resource 1: found { {k: list(v) for k, v in manifests.items()} }")
        return
    text = next(iter(manifests[1].values())).decode("utf-8")
    root = ET.fromstring(text)
    ns = "{urn:schemas-microsoft-com:asm.v1}"
    identities = [
        i.attrib for i in root.iter(f"{ns}assemblyIdentity") if i.attrib.get("type") == "win32"
    ]
    want = {
        "type": "win32",
        "name": "Microsoft.Windows.Common-Controls",
        "version": "6.0.0.0",
        "processorArchitecture": "*",
        "publicKeyToken": "6595b64144ccf1df",
        "language": "*",
    }
    if len(list(root.iter(f"{ns}dependency"))) != 1 or identities != [want]:
        fail(f"the manifest's dependencies are not Common Controls 6 alone: {identities}")
    for unwanted in ("requestedExecutionLevel", "dpiAware", "dpiAwareness", "trustInfo"):
        if unwanted in text:
            fail(f"the manifest declares {unwanted}")


def check_version(path, version, windres):
    rc = subprocess.run(
        [windres, "--input-format=coff", "--output-format=rc", path],
        check=True, capture_output=True, text=True,
    ).stdout
    major, minor, patch = version.split(".")
    for line in (
        f"FILEVERSION {major}, {minor}, {patch}, 0",
        f"PRODUCTVERSION {major}, {minor}, {patch}, 0",
        "FILEOS 0x40004",
        "FILETYPE 0x1",
        'BLOCK "000004b0"',
        'VALUE "FileDescription", "HelionShield"',
        'VALUE "ProductName", "HelionShield"',
        f'VALUE "FileVersion", "{version}"',
        f'VALUE "ProductVersion", "{version}"',
        'VALUE "OriginalFilename", "helion-shield.exe"',
        'VALUE "Translation", 0x0, 1200',
    ):
        if line not in rc:
            fail(f"the version record lacks: {line}")
    if not re.search(r'VALUE "CompanyName", "[^"]+"', rc):
        fail("the version record names no company")
    if re.search(r"^\s*FILEFLAGS\s+0x[1-9a-f]", rc, re.M):
        fail("the version record sets flags")


def main(path, version, objdump, windres):
    with open(path, "rb") as f:
        res = resources(f.read())
    check_headers(path, objdump)
    check_icons(res)
    check_manifest(res)
    check_version(path, version, windres)
    for message in failures:
        print("FAIL:", message, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))

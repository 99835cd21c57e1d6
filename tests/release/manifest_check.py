"""Reads a Windows executable's application manifest (resource 1 of type RT_MANIFEST) with
pefile and checks what Windows takes from it: manifest_check.py <exe>. The execution level
asInvoker in the asm.v2 form that Windows XP reads too (no file virtualization on Vista and
later), longPathAware, every supported Windows from Vista to 11, and an assembly identity
of the executable's own processor."""

import argparse
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V2 = "{urn:schemas-microsoft-com:asm.v2}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
ARCHITECTURES = {pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]: "x86",
                 pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]: "amd64"}


def manifests_of(pe):
    """(resource id, bytes) of every RT_MANIFEST resource."""
    found = []
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id != RT_MANIFEST:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                found.append((name.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


def problems_of(pe, manifest):
    problems = []
    root = ElementTree.fromstring(manifest)
    if root.tag != ASM_V1 + "assembly" or root.get("manifestVersion") != "1.0":
        problems.append(f"the root is {root.tag} {root.attrib}, not an asm.v1 assembly of version 1.0")

    identity = root.find(ASM_V1 + "assemblyIdentity")
    wanted_architecture = ARCHITECTURES.get(pe.FILE_HEADER.Machine)
    if identity is None or identity.get("type") != "win32" or identity.get("processorArchitecture") != wanted_architecture:
        problems.append(f"no win32 assemblyIdentity for {wanted_architecture}")

    levels = root.findall(f"{ASM_V2}trustInfo/{ASM_V2}security/{ASM_V2}requestedPrivileges/"
                          f"{ASM_V2}requestedExecutionLevel")
    if [(level.get("level"), level.get("uiAccess")) for level in levels] != [("asInvoker", "false")]:
        problems.append("no single asm.v2 requestedExecutionLevel asInvoker without uiAccess")
    if root.find(ASM_V3 + "trustInfo") is not None:
        problems.append("an asm.v3 trustInfo, which Windows XP does not read")

    long_paths = root.findall(f"{ASM_V3}application/{ASM_V3}windowsSettings/{SETTINGS_2016}longPathAware")
    if [element.text for element in long_paths] != ["true"]:
        problems.append("longPathAware is not true")

    listed = {element.get("Id") for element in
              root.findall(f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/{COMPATIBILITY}supportedOS")}
    for guid, system in SUPPORTED_OS.items():
        if guid not in listed:
            problems.append(f"{system} is not among the supported systems")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    args = parser.parse_args()

    pe = pefile.PE(args.exe)
    manifests = manifests_of(pe)
    if [resource_id for resource_id, _ in manifests] != [1]:
        problems = [f"manifest resources {[resource_id for resource_id, _ in manifests]}, not one of id 1"]
    else:
        problems = problems_of(pe, manifests[0][1])
    for problem in problems:
        print(f"{args.exe}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The Windows build under Wine, against the Linux build.

Loads the Windows binaries of build-windows/ (scripts/build-windows.sh) in the
Windows test hosts (kestrune-windows-host.exe and, for the 32-bit VST 2,
kestrune-windows-host-x86.exe: the framework's own VST 2 and VST3 hosting)
and in the Windows renderer, under Wine on a virtual display, and compares
what they play with the Linux renderer of the Linux build: the same phrase,
the same settings, the same samples to within 1e-5 of the peak.  LMMS, a
32-bit host of its own, renders a project with the 32-bit VST 2 through
Wine.  Then the installer installs the plug-in silently, the host loads it
from where the installer put it, and the uninstaller removes it.

    xvfb-run -a /usr/bin/python3 tests/windows/wine_tests.py --windows build-windows --linux build

Wine runs in prefixes of its own below --work (default build-windows/wine-tests):
a 64-bit one, and a 32-bit one for the 32-bit VST 2 and LMMS.  32-bit Wine and
LMMS are 32-bit Linux programs: on a kernel that runs none (built without its
32-bit personality) the 32-bit tests are skipped, and say why.
"""

import argparse
import base64
import errno
import hashlib
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.sax.saxutils
from pathlib import Path

import numpy as np
import soundfile
from PIL import Image

PRODUCT = "KestruneNebulastride"
COMPANY = "Kestrune DSP, LLC"
# The release's version, from the repository's one place for it, and the
# version code hosts read (one byte each for major, minor and patch).
VERSION = (Path(__file__).resolve().parents[2] / "VERSION").read_text().splitlines()[0].strip()
VERSION_CODE = hex(sum(int(part) << shift for part, shift in zip(VERSION.split("."), (16, 8, 0))))
RELATIVE_TOLERANCE = 1e-5
TAIL_SECONDS = 3
ARGS = None

# What Windows itself provides: the only DLLs a binary may import, so that it
# loads on a clean Windows with nothing beside it.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "dwmapi.dll", "gdi32.dll", "imm32.dll",
    "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "shell32.dll",
    "shlwapi.dll", "user32.dll", "version.dll", "winmm.dll", "wininet.dll", "ws2_32.dll", "iphlpapi.dll",
    "setupapi.dll", "shcore.dll", "uxtheme.dll", "winspool.drv", "bcrypt.dll", "dbghelp.dll", "usp10.dll",
    "wsock32.dll", "dxgi.dll", "d2d1.dll", "dwrite.dll", "d3d11.dll",
}


def windows_path(path):
    """A Linux path as Wine's Windows programs name it (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


# Where Windows lists installed programs (in its 64- and its 32-bit view).
UNINSTALL_ROOT = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"

# The preset folders that stay after the uninstaller (paths below C:).
PRESET_FOLDERS_KEPT = tuple(f"ProgramData/{COMPANY}/{PRODUCT}/Presets/{folder}" for folder in ("User", "Designer"))


def uninstall_entries(wine):
    """The programs list's entries for the plug-in, in both registry views:
    {(view, key): {value name: data}}."""
    entries = {}
    for view in ("64", "32"):
        listing = wine.run(["reg", "query", UNINSTALL_ROOT, "/s", f"/reg:{view}"], check=False).stdout
        values = None
        for line in listing.splitlines():
            if line.startswith("HKEY_"):
                values = entries.setdefault((view, line.strip()), {})
            elif values is not None and line.startswith("    ") and line.strip():
                name, _, data = (line.strip().split(None, 2) + [""])[:3]
                values[name] = data
    return {key: values for key, values in entries.items() if values.get("DisplayName") == PRODUCT}


class Wine:
    """Runs Windows programs in a prefix of our own: 64-bit (with the 64-bit
    loader) or 32-bit only (with the 32-bit loader)."""

    LOADERS = {"win64": "/usr/lib/wine/wine64", "win32": "/usr/lib/wine/wine"}

    def __init__(self, prefix, architecture="win64"):
        self.prefix = Path(prefix)
        self.loader = self.LOADERS[architecture]
        self.environment = dict(os.environ, WINEPREFIX=str(self.prefix), WINEARCH=architecture,
                                WINELOADER=self.loader, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

    def start(self):
        if not (self.prefix / "system.reg").exists():
            self.prefix.mkdir(parents=True, exist_ok=True)
            self.run(["wineboot", "--init"], timeout=600)

    # What glibc's dynamic loader prints when the Wine loader trips over its
    # own list of libraries as it exits: the program had finished, but its
    # exit status is lost (127).  Seen once in a CI run, on "reg add".
    LOADER_FAULT_AT_EXIT = "Inconsistency detected by ld.so: dl-fini.c"

    def run(self, arguments, timeout=900, check=True):
        result = self.run_once(arguments, timeout)
        if result.returncode != 0 and self.LOADER_FAULT_AT_EXIT in result.stderr:
            # Every program run here may run twice: each one writes what it
            # writes afresh, or is asked again (reg).
            print(f"\nWine's loader failed as {arguments[0]} exited; running it again", file=sys.stderr)
            result = self.run_once(arguments, timeout)
        if check and result.returncode != 0:
            raise AssertionError(f"{arguments[0]} failed ({result.returncode}):\n{result.stdout}\n{result.stderr}")
        return result

    def run_once(self, arguments, timeout):
        # The output goes into files, not pipes: the wine server and Wine's
        # background programs, started by the first program, inherit its
        # output, and reading a pipe to its end would wait for them to end,
        # seconds after the program itself.
        with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
            completed = subprocess.run([self.loader] + [str(a) for a in arguments], env=self.environment,
                                       stdout=stdout, stderr=stderr, timeout=timeout)
            texts = []
            for output in (stdout, stderr):
                output.seek(0)
                texts.append(output.read().decode("utf-8", "replace").replace("\r\n", "\n"))
        return subprocess.CompletedProcess(completed.args, completed.returncode, *texts)

    def drive_c(self):
        return self.prefix / "drive_c"

    def stop(self):
        subprocess.run(["/usr/lib/wine/wineserver", "-w"], env=self.environment, timeout=120)


def read_wav(path):
    samples, rate = soundfile.read(str(path), dtype="float32", always_2d=True)
    return samples, rate


def state_text(state_file):
    """The XML text of the processor's state block at the start of what a
    host keeps: copyXmlToBinary's header ("VC2!", the text's length), the
    text, a zero.  A VST3 component's stream follows it with the wrapper's
    private trailer, which the processor alone has no use for."""
    data = Path(state_file).read_bytes()
    assert data[:4] == b"VC2!", f"{state_file}: not a state block"
    return data[8:8 + int.from_bytes(data[4:8], "little")].decode("utf-8")


def write_state(text, out_file):
    """A state block of that XML text, as the processor writes one."""
    body = text.encode("utf-8")
    Path(out_file).write_bytes(b"VC2!" + len(body).to_bytes(4, "little") + body + b"\0")
    return out_file


def state_attributes(state_file):
    """The attributes of the state element in a saved state, in their order."""
    element = re.search(r"<KestruneNebulastride\b([^>]*)/?>", state_text(state_file)).group(1)
    return dict(re.findall(r'(\w+)="([^"]*)"', element))


def state_values(state_file):
    """The 18 host values in a saved state, by parameter identifier, in the
    order they are stored (the parameters' index order)."""
    skip = {"pluginVersion", "presetName", "mixLock", "uiWidth", "uiHeight"}
    return [(name, float(value)) for name, value in state_attributes(state_file).items() if name not in skip]


def state_with(state_file, changes, out_file):
    """A copy of a saved state block with some attributes changed."""
    xml = state_text(state_file)
    for name, value in changes.items():
        xml, count = re.subn(f' {name}="[^"]*"', f' {name}="{value}"', xml)
        assert count == 1, name
    return write_state(xml, out_file)


def identity(wine, host, plugin, binary):
    output = wine.run([host, "identity", windows_path(plugin), windows_path(binary)]).stdout
    return dict(line.split("\t", 1) for line in output.splitlines() if "\t" in line)


def print_identity(label, values):
    print(f"\n{label} as the host reads it:", file=sys.stderr)
    for key in sorted(k for k in values if not k.startswith("parameter.")):
        print(f"  {key} = {values[key]}", file=sys.stderr)


class Comparison:
    """Largest difference and bit-identical count over pairs of renders."""

    def __init__(self):
        self.pairs = 0
        self.identical = 0
        self.largest = 0.0

    def add(self, test, windows_file, linux_file, what):
        windows, windows_rate = read_wav(windows_file)
        linux, linux_rate = read_wav(linux_file)
        test.assertEqual(windows_rate, linux_rate, what)
        test.assertEqual(windows.shape, linux.shape, what)
        peak = float(np.max(np.abs(linux)))
        test.assertGreater(peak, 1e-3, f"{what}: silent")
        difference = float(np.max(np.abs(windows.astype(np.float64) - linux.astype(np.float64))))
        test.assertLessEqual(difference, RELATIVE_TOLERANCE * peak,
                             f"{what}: differs by {difference:.3g} (peak {peak:.3g})")
        self.pairs += 1
        self.identical += int(np.array_equal(windows.view(np.uint32), linux.view(np.uint32)))
        self.largest = max(self.largest, difference / peak)

    def summary(self):
        return (f"{self.identical} of {self.pairs} bit-identical, "
                f"largest difference {self.largest:.3g} of the peak")


def chunk(name, body, claimed=None, pad=True):
    """A RIFF chunk: its name, the length it claims, the body, a pad byte
    after an odd body unless it is left out."""
    data = name + struct.pack("<I", len(body) if claimed is None else claimed) + body
    return data + (b"\0" if pad and len(body) % 2 else b"")


def riff(*chunks, size=None):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body) if size is None else size) + body


def wav_inputs():
    """WAV files whose audio takes the renderer's chunk walk to find, two it
    refuses, and one whose loud third block the output guard mutes: name and
    bytes."""
    rate, frames = 48000, np.arange(2400)
    stereo = np.repeat((np.sin(frames * 0.05) * 12000).astype("<i2"), 2).tobytes()
    pcm16 = struct.pack("<HHIIHH", 1, 2, rate, rate * 4, 4, 16)
    loud = np.where(frames // 512 == 2, 10.0 * (-1.0) ** frames, 0.1 * np.sin(frames * 0.01)).astype("<f4").tobytes()
    float32 = struct.pack("<HHIIHH", 3, 1, rate, rate * 4, 4, 32)
    mu_law = struct.pack("<HHIIHH", 7, 1, 8000, 8000, 1, 8)
    return {
        "empty-chunk-before-the-audio": riff(chunk(b"fmt ", pcm16), chunk(b"abcd", b""), chunk(b"data", stereo)),
        "format-after-the-audio": riff(chunk(b"data", stereo), chunk(b"fmt ", pcm16), size=0),
        "pad-byte-left-out": riff(chunk(b"fmt ", pcm16), chunk(b"LIST", b"INFOINAM\1\0\0\0A", pad=False), chunk(b"data", stereo)),
        "two-audio-chunks": riff(chunk(b"fmt ", pcm16), chunk(b"data", stereo), chunk(b"data", stereo)),
        "mu-law": riff(chunk(b"fmt ", mu_law), chunk(b"data", bytes(800))),
        "loud-block": riff(chunk(b"fmt ", float32), chunk(b"data", loud)),
    }


def reasons(standard_error):
    """The renderer's lines with the file names left out, which the two
    systems spell differently."""
    return [re.sub(r"'[^']*'", "'FILE'", line) for line in standard_error.splitlines()]


# What a VST 2 host reads of the plug-in, 32- or 64-bit.
VST2_IDENTITY = {
    "vst2.magic": "0x56737450", "vst2.uniqueID": "0x6e426c73", "vst2.version": VERSION_CODE,
    "vst2.numParams": "18", "vst2.numPrograms": "1", "vst2.numInputs": "2", "vst2.numOutputs": "2",
    "vst2.hasEditor": "1", "vst2.canReplacing": "1", "vst2.programChunks": "1", "vst2.isSynth": "0",
    "vst2.effectName": PRODUCT, "vst2.productString": PRODUCT, "vst2.vendorString": COMPANY,
    "vst2.vendorVersion": VERSION_CODE, "vst2.category": "1", "vst2.vstVersion": "2400",
    "name": PRODUCT, "manufacturer": COMPANY, "version": f"{VERSION}.0", "category": "Effect",
    "isInstrument": "0", "acceptsMidi": "0", "producesMidi": "0", "hasEditor": "1",
    "numParameters": "18", "numPrograms": "1", "inputs": "2", "outputs": "2",
}


def mode_choices():
    """The Mode choice numbers, as the Linux renderer lists the mode table."""
    renderer = Path(ARGS.linux).resolve() / "tools" / "render" / "kestrune-render"
    listing = subprocess.run([renderer, "--list-modes"], check=True, capture_output=True, text=True).stdout
    return [int(line.split("\t")[0]) for line in listing.splitlines()]


def settings():
    """Two settings for each mode, as kestrune-render options: the demo's
    (echoes that begin to fuse) in 512-sample blocks, and every knob away
    from its default with a synced delay in blocks of 333 samples."""
    cases = []
    for mode in mode_choices():
        cases.append((f"mode{mode}-a", 512, ["--set", "DelaySync=0", "--text", "Mix=40", "--text", "Delay_Ms=450",
                                              "--text", "Feedback=60", "--text", "Density=50",
                                              "--text", f"Mode={mode}"]))
        cases.append((f"mode{mode}-b", 333, ["--set", "Mix=0.8", "--set", "DelaySync=0.75",
                                              "--set", "DelayNote=0.4", "--set", "DelayWarp=0.3",
                                              "--set", "Clear=0", "--set", "Feedback=0.85", "--set", "Density=0.9",
                                              "--set", "Width=0.3", "--set", "LowCut=0.1", "--set", "HighCut=0.6",
                                              "--set", "ModRate=0.7", "--text", f"Mode={mode}"]))
    return cases


class UnderWine(unittest.TestCase):
    """What the tests of one Wine prefix share: the builds' files, the prefix
    (below WORK/<folder>, made afresh) and the Linux renderer's demo phrase."""

    FOLDER = None
    ARCHITECTURE = None

    @classmethod
    def setUpClass(cls):
        cls.windows = Path(ARGS.windows).resolve()
        cls.linux = Path(ARGS.linux).resolve()
        cls.work = Path(ARGS.work).resolve() / cls.FOLDER
        cls.dist = cls.windows / "dist"
        cls.linux_renderer = cls.linux / "tools" / "render" / "kestrune-render"
        cls.vst2_x64 = cls.dist / "VST2-x64" / f"{PRODUCT}.dll"
        cls.vst2_x86 = cls.dist / "VST2-x86" / f"{PRODUCT}.dll"

        shutil.rmtree(cls.work, ignore_errors=True)
        cls.work.mkdir(parents=True)
        cls.wine = Wine(cls.work / "prefix", cls.ARCHITECTURE)
        cls.wine.start()

        # The phrase every comparison plays: the Linux renderer's demo phrase.
        cls.demo = cls.work / "demo-linux"
        subprocess.run([cls.linux_renderer, "--demo", cls.demo], check=True, capture_output=True)
        cls.phrase = cls.demo / "dry.wav"

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()

    def linux_render(self, arguments):
        result = subprocess.run([str(self.linux_renderer)] + [str(a) for a in arguments],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def linux_reference(self, name, block, options):
        """A setting's state saved by the Linux renderer and the phrase played
        by it in that state: made once, shared by every format's comparison."""
        folder = self.work / "linux"
        folder.mkdir(exist_ok=True)
        state, render = folder / f"{name}.state", folder / f"{name}.wav"
        if not render.exists():
            self.linux_render(options + ["--state-out", state])
            self.linux_render([self.phrase, render, "--block", block, "--tail", TAIL_SECONDS, "--state-in", state])
        return state, render

    def plays_as_the_linux_build(self, host, plugin, label, cases):
        """Each setting saved as a state on Linux (the renderer) and on Windows
        (the test host, from the same host values); each state played on both;
        every Windows render equal to the Linux one within 1e-5 of the peak.
        Returns the comparison's summary."""
        folder = self.work / f"renders-{label}"
        folder.mkdir()
        references = {name: self.linux_reference(name, block, options) for name, block, options in cases}
        jobs = []
        for name, block, _ in cases:
            values = state_values(references[name][0])
            self.assertEqual(len(values), 18)
            assignments = ",".join(f"{index}={value!r}" for index, (_, value) in enumerate(values))
            jobs.append(["save", windows_path(folder / f"{name}.state"), assignments])
            for origin, state in (("linux", references[name][0]), ("windows", folder / f"{name}.state")):
                jobs.append(["render", windows_path(state), windows_path(self.phrase),
                             windows_path(folder / f"{name}.{origin}-state.wav"), str(block), str(TAIL_SECONDS)])
        # A save comes before the render that plays its state.
        ordered = [job for job in jobs if job[0] == "save"] + [job for job in jobs if job[0] == "render"]
        job_file = folder / "jobs.txt"
        job_file.write_text("\n".join("\t".join(job) for job in ordered) + "\n")
        self.wine.run([host, "jobs", windows_path(plugin), windows_path(job_file)])

        comparison = Comparison()
        for name, block, _ in cases:
            linux_reference = references[name][1]
            # The Windows state played on Linux, the Linux state on Windows.
            from_windows = folder / f"{name}.windows-state.linux.wav"
            block_file = write_state(state_text(folder / f"{name}.state"), folder / f"{name}.block")
            self.linux_render([self.phrase, from_windows, "--block", block, "--tail", TAIL_SECONDS,
                               "--state-in", block_file])
            comparison.add(self, from_windows, linux_reference, f"{label} {name}: Windows state on Linux")
            for origin in ("linux", "windows"):
                comparison.add(self, folder / f"{name}.{origin}-state.wav", linux_reference,
                               f"{label} {name}: {origin} state on Windows")
        return comparison.summary()


class WindowsBuild(UnderWine):
    """The 64-bit binaries, the renderer and the installer in a 64-bit prefix.
    The installer test runs last (its name sorts last) as it changes the
    prefix."""

    FOLDER = "win64"
    ARCHITECTURE = "win64"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.host = cls.windows / "kestrune-windows-host.exe"
        cls.vst3 = cls.dist / "VST3" / f"{PRODUCT}.vst3"
        cls.vst3_binary = cls.vst3 / "Contents" / "x86_64-win" / f"{PRODUCT}.vst3"
        cls.renderer = cls.dist / "kestrune-render.exe"
        cls.installer = cls.dist / f"{PRODUCT}-{VERSION}-setup.exe"

    # --- The binaries as files -------------------------------------------------

    def test_binaries_are_self_contained(self):
        expectations = [
            (self.vst2_x86, "pei-i386", {"VSTPluginMain", "main"}),
            (self.vst2_x64, "pei-x86-64", {"VSTPluginMain", "main"}),
            (self.vst3_binary, "pei-x86-64", {"GetPluginFactory", "InitDll", "ExitDll"}),
            (self.renderer, "pei-x86-64", set()),
            (self.installer, "pei-x86-64", set()),
        ]
        for binary, file_format, exports in expectations:
            with self.subTest(binary=binary.name, folder=binary.parent.name):
                dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(binary)],
                                      capture_output=True, text=True, check=True).stdout
                self.assertIn(f"file format {file_format}", dump)
                imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}
                self.assertTrue(imported, "no imports read")
                self.assertLessEqual(imported, SYSTEM_DLLS, f"imports beyond Windows' own: {imported - SYSTEM_DLLS}")
                exported = set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)$", dump, re.MULTILINE))
                self.assertLessEqual(exports, exported)

    def test_version_resources(self):
        for binary in (self.vst2_x86, self.vst2_x64, self.vst3_binary):
            with self.subTest(binary=str(binary.relative_to(self.dist))):
                output = self.wine.run([self.host, "resource", windows_path(binary)]).stdout
                values = dict(line.split("\t", 1) for line in output.splitlines() if "\t" in line)
                self.assertEqual(values.get("resource.present"), "1")
                self.assertEqual(values.get("resource.CompanyName"), COMPANY)
                self.assertEqual(values.get("resource.ProductName"), PRODUCT)
                self.assertEqual(values.get("resource.FileDescription"), PRODUCT)
                self.assertEqual(values.get("resource.FileVersion"), VERSION)
                self.assertEqual(values.get("resource.ProductVersion"), VERSION)
                self.assertEqual(values.get("resource.fixedFileVersion"), f"{VERSION}.0")

    # --- What a Windows host reads ---------------------------------------------

    def test_identity_as_a_vst2_host_reads_it(self):
        values = identity(self.wine, self.host, self.vst2_x64, self.vst2_x64)
        print_identity("VST 2 (64-bit)", values)
        self.assertEqual({key: values.get(key) for key in VST2_IDENTITY}, VST2_IDENTITY)

    def test_identity_as_a_vst3_host_reads_it(self):
        values = identity(self.wine, self.host, self.vst3, self.vst3_binary)
        expected = {
            "format": "VST3", "name": PRODUCT, "manufacturer": COMPANY, "version": VERSION,
            "isInstrument": "0", "hasEditor": "1", "inputs": "2", "outputs": "2",
            "acceptsMidi": "0", "producesMidi": "0",
            # The 18 parameters and the bypass that the VST3 wrapper adds for
            # the host's own bypass switch.
            "numParameters": "19", "parameter.18": "Bypass",
        }
        self.assertEqual({key: values.get(key) for key in expected}, expected)
        self.assertIn("Fx", values.get("category", ""))

    # --- The same sound ----------------------------------------------------------

    def test_hosted_plugins_play_as_the_linux_build(self):
        figures = {label: self.plays_as_the_linux_build(self.host, plugin, label, settings())
                   for label, plugin in (("VST2", self.vst2_x64), ("VST3", self.vst3))}
        print("\nHosted under Wine against the Linux renderer:", file=sys.stderr)
        for label, summary in figures.items():
            print(f"  {label}: {summary}", file=sys.stderr)

    def test_windows_renderer_renders_the_demo_as_on_linux(self):
        folder = self.work / "demo-windows"
        self.wine.run([self.renderer, "--demo", windows_path(folder)])
        comparison = Comparison()
        wet_files = sorted(path.name for path in self.demo.glob("*.wav") if path.name != "dry.wav")
        self.assertEqual(len(wet_files), 8)
        self.assertEqual(sorted(path.name for path in folder.glob("*.wav") if path.name != "dry.wav"), wet_files)
        self.assertEqual((folder / "dry.wav").read_bytes(), self.phrase.read_bytes())
        for name in wet_files:
            comparison.add(self, folder / name, self.demo / name, f"kestrune-render.exe {name}")
        print(f"\nkestrune-render.exe against kestrune-render: {comparison.summary()}", file=sys.stderr)

    def test_windows_renderer_finds_the_audio_as_on_linux(self):
        """Dry (the input passes through exactly), the Windows renderer writes
        the very bytes the Linux renderer writes from inputs whose audio takes
        a walk to find, refuses the same inputs for the same reason, and says
        the same about muted output; no input changes."""
        folder = self.work / "wav-inputs"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        options = ["--set", "Mix=0", "--tail", "0"]
        for name, data in wav_inputs().items():
            with self.subTest(input=name):
                source, on_linux, on_windows = folder / f"{name}.wav", folder / f"{name}-linux.wav", folder / f"{name}-windows.wav"
                source.write_bytes(data)
                linux = subprocess.run([str(self.linux_renderer), str(source), str(on_linux)] + options,
                                       capture_output=True, text=True)
                windows = self.wine.run([self.renderer, windows_path(source), windows_path(on_windows)] + options, check=False)
                self.assertEqual(windows.returncode, linux.returncode, windows.stderr)
                self.assertEqual(reasons(windows.stderr), reasons(linux.stderr))
                self.assertEqual(source.read_bytes(), data)
                if linux.returncode == 0:
                    self.assertEqual(on_windows.read_bytes(), on_linux.read_bytes())
                else:
                    self.assertFalse(on_windows.exists())

    # --- The Windows renderer's files ---------------------------------------------

    def windows_render(self, *arguments):
        """kestrune-render.exe with these arguments (paths given as Windows
        names), Wine reading the command line as UTF-8, whatever the locale."""
        named = [windows_path(a) if isinstance(a, Path) else str(a) for a in arguments]
        return subprocess.run([self.wine.loader, self.renderer] + named, env=dict(self.wine.environment, LC_ALL="C.UTF-8"),
                              capture_output=True, text=True, timeout=300)

    def assert_refused(self, result, reason):
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
        self.assertIn(reason, result.stderr)

    def test_windows_renderer_files(self):
        """The Windows renderer opens and writes files by their wide names,
        refuses an output that is an input by a name in another case,
        replaces a read-only file only with --force (and then does), and
        keeps the earlier file when the disk is full."""
        folder = self.work / "renderer-files"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        plain = folder / "plain.wav"
        soundfile.write(plain, 0.5 * np.sin(0.05 * np.arange(2 * 2205)).reshape(-1, 2), 44100, subtype="PCM_16")
        result = self.windows_render(plain, folder / "plain wet.wav", "--set", "Mix=0.4")
        self.assertEqual(result.returncode, 0, result.stderr)
        wet = (folder / "plain wet.wav").read_bytes()

        with self.subTest("names beyond the ANSI code page"):
            for name in ("Jürgen", "日本語の録音", "🎵 take"):
                shutil.copy(plain, folder / f"{name}.wav")
                result = self.windows_render(folder / f"{name}.wav", folder / f"{name} wet.wav", "--set", "Mix=0.4",
                                             "--state-out", folder / f"{name}.state")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual((folder / f"{name} wet.wav").read_bytes(), wet, name)
                self.assertTrue((folder / f"{name}.state").is_file(), name)
            names = {path.name for path in folder.iterdir()}
            self.assertEqual(names, {"plain.wav", "plain wet.wav"} | {f"{name}{end}" for name in ("Jürgen", "日本語の録音", "🎵 take")
                                                                     for end in (".wav", " wet.wav", ".state")})

        with self.subTest("an output that is the input by a name in another case"):
            take = folder / "Take.wav"
            shutil.copy(plain, take)
            for arguments in ([take, folder / "out.wav", "--state-out", folder / "TAKE.WAV"],
                              [take, folder / "out.wav", "--save-preset", folder / "tAkE.wav"],
                              [take, folder / "take.WAV"]):
                self.assert_refused(self.windows_render(*arguments), "is the input")
                self.assertEqual(take.read_bytes(), plain.read_bytes())
                self.assertFalse((folder / "out.wav").exists())

        with self.subTest("--force on a read-only file"):
            kept = folder / "kept.wav"
            kept.write_bytes(b"an earlier render")
            kept.chmod(0o444)
            self.assert_refused(self.windows_render(plain, kept, "--set", "Mix=0.4"), "is read-only: give --force to replace it")
            self.assertEqual(kept.read_bytes(), b"an earlier render")
            result = self.windows_render(plain, kept, "--set", "Mix=0.4", "--force")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(kept.read_bytes(), wet)

        with self.subTest("a full disk"):
            if os.geteuid() != 0:
                self.skipTest("mounting a small file system to fill up needs root (CI runs as root)")
            disk = folder / "disk"
            disk.mkdir()
            if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk], capture_output=True).returncode != 0:
                self.skipTest("no tmpfs can be mounted here")
            try:
                earlier = disk / "out.wav"
                earlier.write_bytes(b"an earlier render, to be kept")
                # Far too little room, and a render (17744 bytes) a kilobyte and a half short.
                for tail, room_left in (("1", 8192), ("0", 16384)):
                    (disk / "filler").unlink(missing_ok=True)
                    room = os.statvfs(disk)
                    (disk / "filler").write_bytes(bytes(room.f_bavail * room.f_frsize - room_left))
                    self.assert_refused(self.windows_render(plain, earlier, "--tail", tail), f"writing '{windows_path(earlier)}' failed (")
                    self.assertEqual(earlier.read_bytes(), b"an earlier render, to be kept")
                    self.assertEqual(sorted(path.name for path in disk.iterdir()), ["filler", "out.wav"])
            finally:
                subprocess.run(["umount", "-l", disk])

    # --- The editor --------------------------------------------------------------

    def test_editor_paints(self):
        for label, plugin in (("VST3", self.vst3), ("VST2", self.vst2_x64)):
            with self.subTest(format=label):
                picture = self.work / f"editor-{label}.png"
                self.wine.run([self.host, "editor", windows_path(plugin), windows_path(picture)], timeout=300)
                image = np.asarray(Image.open(picture).convert("RGB")).astype(np.int32)
                height, width, _ = image.shape
                self.assertGreaterEqual(width, 300)
                self.assertGreaterEqual(height, 200)
                # A painted editor, not an empty or black window: many colours,
                # and the text and knobs make edges everywhere.
                colours = len(np.unique(image.reshape(-1, 3), axis=0))
                self.assertGreater(colours, 64, f"{label}: only {colours} colours")
                for row in np.array_split(image, 3):
                    self.assertGreater(float(np.std(row)), 5.0, f"{label}: a third of the editor is flat")
        # Opening the editor made the three preset folders, machine-wide.
        presets = self.wine.drive_c() / "ProgramData" / COMPANY / PRODUCT / "Presets"
        self.assertEqual(sorted(p.name for p in presets.iterdir()), ["Designer", "Factory", "User"])
        if ARGS.snapshot:
            shutil.copyfile(self.work / "editor-VST3.png", ARGS.snapshot)

    def test_editor_scales_to_the_saved_size(self):
        """A state that holds a window twice the design size opens the editor
        at that size, every part drawn at twice its size."""
        plain = self.work / "scale-default.state"
        self.linux_render(["--state-out", plain])
        doubled = state_with(plain, {"uiWidth": 1640, "uiHeight": 870}, self.work / "scale-doubled.state")
        picture = self.work / "editor-doubled.png"
        self.wine.run([self.host, "editor", windows_path(self.vst3), windows_path(picture), windows_path(doubled)],
                      timeout=300)
        doubled_image = Image.open(picture).convert("RGB")
        self.assertEqual(doubled_image.size, (1640, 870))
        # Drawn at twice the size, it looks like the design-size picture.
        design_picture = self.work / "editor-VST3.png"
        if not design_picture.exists():
            self.wine.run([self.host, "editor", windows_path(self.vst3), windows_path(design_picture)], timeout=300)
        design = np.asarray(Image.open(design_picture).convert("RGB")).astype(np.int32)
        halved = np.asarray(doubled_image.resize((820, 435), Image.BILINEAR)).astype(np.int32)
        self.assertEqual(design.shape, halved.shape)
        self.assertLess(float(np.mean(np.abs(halved - design))), 12.0)

    # --- The installer (last: it changes the prefix) -----------------------------

    def test_zz_installer_installs_and_uninstalls(self):
        drive = self.wine.drive_c()
        presets = drive / "ProgramData" / COMPANY / PRODUCT / "Presets"
        installed_vst3 = drive / "Program Files" / "Common Files" / "VST3" / f"{PRODUCT}.vst3"
        installed_x64 = drive / "Program Files" / "VSTPlugins" / f"{PRODUCT}.dll"
        installed_x86 = drive / "Program Files (x86)" / "VSTPlugins" / f"{PRODUCT}.dll"
        uninstaller = drive / "Program Files" / COMPANY / PRODUCT / "Uninstall.exe"

        self.wine.run([self.installer, "/S"])
        self.assertEqual(len(uninstall_entries(self.wine)), 1)

        factory = Path(ARGS.source) / "presets" / "factory"
        shipped = sorted(str(p.relative_to(factory)) for p in factory.rglob("*.kpreset"))
        installed = sorted(str(p.relative_to(presets / "Factory")) for p in (presets / "Factory").rglob("*.kpreset"))
        self.assertEqual(installed, shipped)
        for source in factory.rglob("*.kpreset"):
            self.assertEqual((presets / "Factory" / source.relative_to(factory)).read_bytes(), source.read_bytes())
        self.assertTrue((presets / "User").is_dir())
        self.assertTrue((presets / "Designer").is_dir())
        self.assertEqual(installed_x64.read_bytes(), self.vst2_x64.read_bytes())
        self.assertEqual(installed_x86.read_bytes(), self.vst2_x86.read_bytes())
        self.assertEqual((installed_vst3 / "Contents" / "x86_64-win" / f"{PRODUCT}.vst3").read_bytes(),
                         self.vst3_binary.read_bytes())
        self.assertTrue(uninstaller.is_file())

        print("\nInstalled:", file=sys.stderr)
        for path in sorted(p for p in drive.rglob("*") if p.is_file() and PRODUCT in str(p)):
            print(f"  C:\\{str(path.relative_to(drive)).replace('/', chr(92))}", file=sys.stderr)

        # A host finds the plug-ins where the installer put them.
        for plugin, binary in ((installed_x64, installed_x64),
                               (installed_vst3, installed_vst3 / "Contents" / "x86_64-win" / f"{PRODUCT}.vst3")):
            values = identity(self.wine, self.host, plugin, binary)
            self.assertEqual(values.get("name"), PRODUCT)

        # The preset menu lists the factory presets from their machine-wide
        # folder: the renderer lists them as the menu does.
        listed = self.wine.run([self.renderer, "--list-presets"]).stdout.splitlines()
        factory_lines = [line.split("\t") for line in listed if line.startswith("Factory\t")]
        self.assertEqual(len(factory_lines), len(shipped))
        self.assertEqual(sorted(f"{sub}/{name}.kpreset" for _, sub, name, _ in factory_lines), shipped)

        # The musician's own presets survive the uninstaller.
        own = presets / "User" / "My Hall.kpreset"
        own.write_bytes((factory / shipped[0]).read_bytes())
        # The uninstaller runs a copy of itself from the temporary folder and
        # returns at once: wait for Wine's processes to end.
        self.wine.run([uninstaller, "/S"])
        self.wine.stop()

        self.assertEqual(uninstall_entries(self.wine), {})
        self.assertFalse(installed_vst3.exists())
        self.assertFalse(installed_x64.exists())
        self.assertFalse(installed_x86.exists())
        self.assertFalse((presets / "Factory").exists())
        self.assertEqual(own.read_bytes(), (factory / shipped[0]).read_bytes())
        self.assertEqual(sorted(p.name for p in presets.iterdir()), ["Designer", "User"])
        left = [p for p in drive.rglob("*") if PRODUCT in str(p) and presets.parent not in (p, *p.parents)]
        self.assertEqual(left, [])

    # Each installer test below starts and ends with nothing installed.  The
    # helpers: what is on disk and in the registry, and running the
    # installer and the uninstaller silently.

    def install(self, *arguments):
        """Runs the installer silently; returns its result (exit code,
        standard error) without judging it."""
        return self.wine.run([self.installer, "/S", *arguments], check=False)

    def uninstall(self):
        """Runs the uninstaller that the one uninstall entry names, and
        waits for it (it runs a copy of itself and returns at once)."""
        entries = uninstall_entries(self.wine)
        self.assertEqual(len(entries), 1, entries)
        command = next(iter(entries.values()))["QuietUninstallString"]
        uninstaller = re.fullmatch(r'"([^"]+)" /S', command).group(1)
        self.wine.run([uninstaller, "/S"])
        self.wine.stop()

    def everything_on_drive_c(self):
        """Every file (with a digest of its bytes) and folder on C: but
        Windows' own and the users' folders: a snapshot of all an installer
        may have touched."""
        drive = self.wine.drive_c()
        skipped = {drive / "windows", drive / "users"}
        snapshot = {}
        for path in drive.rglob("*"):
            if skipped.intersection(path.parents) or path in skipped:
                continue
            key = str(path.relative_to(drive))
            if path.is_file() and not path.is_symlink():
                snapshot[key] = hashlib.sha256(path.read_bytes()).hexdigest()
            elif path.is_dir():
                snapshot[key] = "folder"
        return snapshot

    def assertUnchanged(self, before, after):
        """Two snapshots of C: alike; the paths that differ if not."""
        changed = sorted(path for path in before.keys() | after.keys() if before.get(path) != after.get(path))
        self.assertEqual([(path, before.get(path, "missing"), after.get(path, "missing")) for path in changed], [])

    def assertNothingOfOursBut(self, snapshot, *kept):
        """No file or folder of the plug-in's on C: but those named (paths
        below C:: the folders above them, and what is in them, may stay
        too), and none of the installer's temporary names."""
        def allowed(path):
            return any(path == k or k.startswith(path + "/") or path.startswith(k + "/") for k in kept)
        ours = sorted(path for path in snapshot if PRODUCT in path or COMPANY in path
                      or path.endswith((".new", ".old")))
        self.assertEqual([path for path in ours if not allowed(path)], [])

    def shipped_presets(self):
        factory = Path(ARGS.source) / "presets" / "factory"
        return {str(p.relative_to(factory)): p.read_bytes() for p in factory.rglob("*.kpreset")}

    def test_zz_installer_keeps_a_factory_preset_the_user_changed(self):
        """A factory preset the musician changed survives a reinstall and
        the uninstaller, and the installer says so; the others are replaced
        and removed as before."""
        factory = self.wine.drive_c() / "ProgramData" / COMPANY / PRODUCT / "Presets" / "Factory"
        shipped = self.shipped_presets()
        edited = factory / "Halls" / "Concert Hall.kpreset"
        self.addCleanup(shutil.rmtree, factory, ignore_errors=True)

        self.assertEqual(self.install().returncode, 0)
        mine = re.sub(rb'Mix="[^"]*"', b'Mix="0.5"', edited.read_bytes(), count=1)
        self.assertNotEqual(mine, shipped["Halls/Concert Hall.kpreset"])
        edited.write_bytes(mine)
        (factory / "Rooms" / "Small Booth.kpreset").unlink()

        result = self.install()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(edited.read_bytes(), mine)
        self.assertIn(f"kept C:\\ProgramData\\{COMPANY}\\{PRODUCT}\\Presets\\Factory\\Halls\\Concert Hall.kpreset",
                      result.stderr)
        for name, content in shipped.items():
            if name != "Halls/Concert Hall.kpreset":
                self.assertEqual((factory / name).read_bytes(), content, name)
        self.assertEqual(len(uninstall_entries(self.wine)), 1)

        self.uninstall()
        self.assertEqual(edited.read_bytes(), mine)
        self.assertEqual(uninstall_entries(self.wine), {})
        self.assertNothingOfOursBut(self.everything_on_drive_c(), *PRESET_FOLDERS_KEPT,
                                    str(edited.relative_to(self.wine.drive_c())))

    def test_zz_installer_on_a_full_disk_changes_nothing(self):
        """The VST3 folder on a disk too small: for a first install, and for
        a reinstall whose new copy does not fit beside the earlier one.  The
        installer fails with exit code 2 and says why; not a byte on C: and
        not a value of the uninstall entry differs from before."""
        if os.geteuid() != 0:
            self.skipTest("a nearly full disk is a small tmpfs, which only root can mount")
        vst3_folder = self.wine.drive_c() / "Program Files" / "Common Files" / "VST3"
        vst3_folder.mkdir(parents=True, exist_ok=True)
        binary_size = self.vst3_binary.stat().st_size
        # Room for one copy of the VST3 but not for two: the earlier install
        # fits, the new copy beside it does not.
        for label, earlier_install, size in (("first install", False, binary_size // 2),
                                            ("reinstall", True, binary_size * 3 // 2)):
            with self.subTest(label):
                subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(vst3_folder)], check=True)
                try:
                    if earlier_install:
                        self.assertEqual(self.install().returncode, 0)
                    before, entries = self.everything_on_drive_c(), uninstall_entries(self.wine)
                    result = self.install()
                    self.assertUnchanged(before, self.everything_on_drive_c())
                    self.assertEqual(uninstall_entries(self.wine), entries)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertIn("could not write every file into C:\\Program Files\\Common Files\\VST3\\", result.stderr)
                    self.assertIn("(is the disk full?)", result.stderr)
                    if not earlier_install:
                        self.assertEqual(entries, {})
                finally:
                    if uninstall_entries(self.wine):
                        self.uninstall()
                    self.wine.stop()
                    subprocess.run(["umount", str(vst3_folder)], check=True)
                self.assertNothingOfOursBut(self.everything_on_drive_c(), *PRESET_FOLDERS_KEPT)

    def test_zz_installer_refuses_a_file_where_a_folder_goes(self):
        """A file where the installer needs a folder: the Factory preset
        folder on a first install, the User folder on a reinstall.  Exit code
        2, the file named, the file and everything else on C: (the earlier
        install, its uninstall entry) as they were."""
        presets = self.wine.drive_c() / "ProgramData" / COMPANY / PRODUCT / "Presets"
        for label, earlier_install, folder in (("first install", False, "Factory"), ("reinstall", True, "User")):
            with self.subTest(label):
                blocker = presets / folder
                try:
                    if earlier_install:
                        self.assertEqual(self.install().returncode, 0)
                    shutil.rmtree(blocker, ignore_errors=True)
                    blocker.parent.mkdir(parents=True, exist_ok=True)
                    blocker.write_bytes(b"not a folder\n")
                    before, entries = self.everything_on_drive_c(), uninstall_entries(self.wine)
                    result = self.install()
                    self.assertUnchanged(before, self.everything_on_drive_c())
                    self.assertEqual(uninstall_entries(self.wine), entries)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertIn(f"C:\\ProgramData\\{COMPANY}\\{PRODUCT}\\Presets\\{folder} is a file, not a folder",
                                  result.stderr)
                    if not earlier_install:
                        self.assertEqual(entries, {})
                finally:
                    blocker.unlink(missing_ok=True)
                    if uninstall_entries(self.wine):
                        self.uninstall()
                (presets / "User").mkdir(exist_ok=True)
                self.assertNothingOfOursBut(self.everything_on_drive_c(), *PRESET_FOLDERS_KEPT)

    def test_zz_installer_undoes_its_moves_when_one_fails(self):
        """A reinstall whose move of the 64-bit VST 2 into place fails after
        the VST3's succeeded (an immutable file where the earlier VST 2 must
        go aside): the VST3 moved in goes again, the earlier one comes back,
        exit code 2 with the reason, and C: and the entry as before."""
        if os.geteuid() != 0:
            self.skipTest("an immutable file (chattr +i) needs root")
        in_the_way = self.wine.drive_c() / "Program Files" / "VSTPlugins" / f"{PRODUCT}.dll.old"
        held = in_the_way / "held"
        self.assertEqual(self.install().returncode, 0)
        in_the_way.mkdir()
        held.touch()
        subprocess.run(["chattr", "+i", str(held)], check=True)
        try:
            before, entries = self.everything_on_drive_c(), uninstall_entries(self.wine)
            result = self.install()
            self.assertUnchanged(before, self.everything_on_drive_c())
            self.assertEqual(uninstall_entries(self.wine), entries)
            self.assertEqual(result.returncode, 2, result.stderr)
            self.assertIn(f"cannot move the earlier C:\\Program Files\\VSTPlugins\\{PRODUCT}.dll aside", result.stderr)
        finally:
            subprocess.run(["chattr", "-i", str(held)], check=True)
            shutil.rmtree(in_the_way)
            self.uninstall()
        self.assertNothingOfOursBut(self.everything_on_drive_c(), *PRESET_FOLDERS_KEPT)

    def test_zz_installer_reinstalled_elsewhere_leaves_one_copy(self):
        """Reinstalled with its uninstaller in another folder (/D) and the
        64-bit VST 2 folder changed in the registry: one uninstall entry, one
        uninstaller, one copy of each plug-in, all where the second install
        put them; its uninstaller then removes everything."""
        drive = self.wine.drive_c()
        other_vst2 = drive / "Other VST"
        self.addCleanup(shutil.rmtree, other_vst2, ignore_errors=True)
        self.addCleanup(self.wine.run, ["reg", "delete", r"HKLM\SOFTWARE\VST", "/v", "VSTPluginsPath", "/f", "/reg:64"],
                        check=False)

        self.assertEqual(self.install().returncode, 0)
        self.wine.run(["reg", "add", r"HKLM\SOFTWARE\VST", "/v", "VSTPluginsPath", "/d", r"C:\Other VST", "/f",
                       "/reg:64"])
        result = self.install(r"/D=C:\PluginUninstallers")
        self.assertEqual(result.returncode, 0, result.stderr)

        everything = self.everything_on_drive_c()
        self.assertEqual(sorted(path for path in everything if path.endswith("Uninstall.exe")),
                         ["PluginUninstallers/Uninstall.exe"])
        self.assertEqual(sorted(path for path in everything if path.endswith(f"{PRODUCT}.dll")),
                         [f"Other VST/{PRODUCT}.dll", f"Program Files (x86)/VSTPlugins/{PRODUCT}.dll"])
        self.assertNotIn(f"Program Files/{COMPANY}", everything)
        entries = uninstall_entries(self.wine)
        self.assertEqual(len(entries), 1, entries)
        entry = next(iter(entries.values()))
        self.assertEqual(entry["InstallLocation"], r"C:\PluginUninstallers")
        self.assertEqual(entry["UninstallString"], r'"C:\PluginUninstallers\Uninstall.exe"')
        self.assertEqual(entry["Vst2Folder64"], r"C:\Other VST")

        self.uninstall()
        self.assertEqual(uninstall_entries(self.wine), {})
        everything = self.everything_on_drive_c()
        self.assertNothingOfOursBut(everything, *PRESET_FOLDERS_KEPT)
        self.assertEqual([path for path in everything if path.startswith("PluginUninstallers")], [])
        self.assertEqual([path for path in everything if path.startswith("Other VST/")], [])


class Windows32BitVst2(UnderWine):
    """The 32-bit VST 2 in a 32-bit prefix: in the 32-bit test host, and in
    LMMS, whose VST 2 support is a 32-bit Linux program driving a 32-bit
    Windows server under Wine (Debian's lmms and lmms-vst-server, i386)."""

    FOLDER = "win32"
    ARCHITECTURE = "win32"

    @classmethod
    def setUpClass(cls):
        if not runs_32_bit_programs():
            raise unittest.SkipTest("this kernel runs no 32-bit program (\"Exec format error\"), "
                                    "so neither 32-bit Wine nor LMMS can run here")
        super().setUpClass()
        cls.host = cls.windows / "kestrune-windows-host-x86.exe"

    def test_identity_as_a_32_bit_vst2_host_reads_it(self):
        values = identity(self.wine, self.host, self.vst2_x86, self.vst2_x86)
        print_identity("VST 2 (32-bit)", values)
        self.assertEqual({key: values.get(key) for key in VST2_IDENTITY}, VST2_IDENTITY)

    def test_hosted_plugin_plays_as_the_linux_build(self):
        # Every mode once, the two settings in turn (settings() gives each
        # mode's a, then its b: a of the first mode, b of the second, ...):
        # the 32-bit code of every mode's network, in both block sizes.
        cases = [case for n, case in enumerate(settings()) if n % 4 in (0, 3)]
        summary = self.plays_as_the_linux_build(self.host, self.vst2_x86, "VST2-x86", cases)
        print(f"\n32-bit VST 2 hosted under Wine against the Linux renderer: {summary}", file=sys.stderr)

    def test_lmms_renders_a_project_with_it(self):
        """LMMS renders, headless, a project that plays the phrase with the
        plug-in on its master channel, in a state with a delay synced to the
        project's tempo.  The same project without the plug-in renders the
        dry signal the plug-in was given; the Linux renderer plays that in the
        same state, tempo and block size, and must give what LMMS rendered."""
        folder = self.work / "lmms"
        home = folder / "home"
        home.mkdir(parents=True)
        # LMMS renders in periods of 256 frames, whatever its settings say.
        bpm, block = 97, 256
        name, setting_block, options = next(case for case in settings() if case[0] == "mode5-b")
        state, _ = self.linux_reference(name, setting_block, options)

        info = soundfile.info(str(self.phrase))
        # 48 ticks to the beat; the clip runs on for the tail after the phrase.
        ticks = math.ceil((info.frames / info.samplerate + TAIL_SECONDS) * bpm / 60 * 48)
        config = folder / "lmmsrc.xml"
        config.write_text(LMMS_CONFIG.format(home=xml_attribute(f"{home}/")))
        environment = dict(self.wine.environment, HOME=str(home))
        # LMMS opens a plug-in at its own default rate, 44100 Hz, and tells it
        # the rendering rate afterwards.  The LFO's smoother keeps its
        # construction value until the rate first changes, so a render at
        # any other rate would start the plug-in from one more rate change
        # than the Linux renderer makes.  At 44100 both make the same one
        # (the phrase is resampled by LMMS, and its dry render is what the
        # plug-in was given).
        rate = 44100
        renders = {}
        for label, effects in (("dry", ""), ("wet", LMMS_VST_EFFECT.format(
                plugin=xml_attribute(str(self.vst2_x86)),
                chunk=base64.b64encode(state.read_bytes()).decode("ascii")))):
            project = folder / f"{label}.mmp"
            project.write_text(LMMS_PROJECT.format(bpm=bpm, phrase=xml_attribute(str(self.phrase)), ticks=ticks,
                                                   count=int(bool(effects)), effects=effects))
            renders[label] = folder / f"{label}.wav"
            result = subprocess.run(["lmms", "--allowroot", "--config", config, "render", project,
                                     "--output", renders[label], "--format", "wav", "--float",
                                     "--samplerate", str(rate), "--oversampling", "1"],
                                    env=environment, capture_output=True, text=True, timeout=900)
            self.assertEqual(result.returncode, 0, f"{result.stdout}\n{result.stderr}")

        dry, dry_rate = read_wav(renders["dry"])
        wet, _ = read_wav(renders["wet"])
        self.assertEqual(dry_rate, rate)
        self.assertGreaterEqual(len(dry) / rate, info.frames / info.samplerate)
        self.assertGreater(float(np.max(np.abs(wet - dry))), 1e-2, "LMMS rendered the project without the plug-in")
        expected = folder / "expected.wav"
        self.linux_render([renders["dry"], expected, "--block", block, "--tail", 0, "--bpm", bpm,
                           "--state-in", state])
        comparison = Comparison()
        comparison.add(self, renders["wet"], expected, f"LMMS {name} at {bpm} bpm")
        print(f"\nLMMS with the 32-bit VST 2 against the Linux renderer: {comparison.summary()}", file=sys.stderr)


def runs_32_bit_programs():
    """Whether this kernel runs 32-bit x86 programs.  One built without its
    32-bit personality refuses every one with "Exec format error"; any other
    failure of 32-bit Wine is an error of the installation, not a reason to
    skip."""
    try:
        subprocess.run([Wine.LOADERS["win32"], "--version"], capture_output=True, check=True)
    except OSError as error:
        if error.errno == errno.ENOEXEC:
            return False
        raise
    return True


def xml_attribute(text):
    return xml.sax.saxutils.quoteattr(text)[1:-1]


# LMMS's settings for the test: its own home, no effect switched off in a
# quiet passage, no plug-in window.
LMMS_CONFIG = """<?xml version="1.0"?>
<!DOCTYPE lmms-config-file>
<lmms version="1.2.2">
  <ui disableautoquit="1" vstembedmethod="none"/>
  <paths workingdir="{home}"/>
</lmms>
"""

# A project of one sample track playing the phrase from the start, and the
# master channel with the effects given.
LMMS_PROJECT = """<?xml version="1.0"?>
<!DOCTYPE lmms-project>
<lmms-project version="1.0" creator="LMMS" creatorversion="1.2.2" type="song">
  <head timesig_numerator="4" timesig_denominator="4" mastervol="100" masterpitch="0" bpm="{bpm}"/>
  <song>
    <trackcontainer type="song">
      <track type="2" name="Phrase" muted="0" solo="0">
        <sampletrack vol="100" pan="0">
          <fxchain numofeffects="0" enabled="0"/>
        </sampletrack>
        <sampletco src="{phrase}" pos="0" len="{ticks}" muted="0"/>
      </track>
    </trackcontainer>
    <fxmixer>
      <fxchannel num="0" name="Master" volume="1" muted="0" soloed="0">
        <fxchain numofeffects="{count}" enabled="{count}">{effects}</fxchain>
      </fxchannel>
    </fxmixer>
  </song>
</lmms-project>
"""

# The plug-in as LMMS stores it: fully wet, its state as the bank chunk.
LMMS_VST_EFFECT = """
          <effect name="vsteffect" on="1" wet="1" gate="0" autoquit="1">
            <vsteffectcontrols plugin="{plugin}" chunk="{chunk}"/>
            <key><attribute name="file" value="{plugin}"/></key>
          </effect>
        """


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--windows", required=True, help="the Windows build folder (build-windows)")
    parser.add_argument("--linux", required=True, help="the Linux build folder (build)")
    parser.add_argument("--source", default=str(Path(__file__).resolve().parents[2]), help="the source tree")
    parser.add_argument("--work", help="a scratch folder (default: WINDOWS/wine-tests)")
    parser.add_argument("--snapshot", help="also copy the VST3 editor's picture here")
    ARGS, rest = parser.parse_known_args()
    if ARGS.work is None:
        ARGS.work = str(Path(ARGS.windows) / "wine-tests")
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()

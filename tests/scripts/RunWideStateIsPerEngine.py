#!/usr/bin/env python3
"""Lists every namespace-scope and class-static variable with mutable state in game/ and sdk/.

Run-wide state lives per engine (EngineLocal and the forms built on it: EngineRef, EngineEvent,
EngineValue), so a fresh engine starts fresh. What must stay process-wide is named below with the
reason; anything else found fails the suite.
    RunWideStateIsPerEngine.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

PER_ENGINE = ("EngineLocal<", "EngineRef<", "EngineEvent<", "EngineValue<")

# file: variable -> why it is process-wide.
PROCESS_WIDE = {
    ("game/ads/AdUnitSettings.cpp", "s_settings"):
        "the ad-unit ids provisioned with the installation, read once from its file",
    ("game/ads/MemoryChecker.h", "s_bridge"):
        "a test's own Java bridge, put in before its engine exists; the engine's service otherwise",
    ("sdk/consent/ConsentForm.cpp", "g_nextFormId"):
        "a form's id only has to differ from every other form's, in whichever engine it was made",
}

DECL = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*(=[^;]*|\{[^;]*\})?\s*$")


def strip(text):
    """The text without comments, string and character literals or preprocessor lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i) or (c == "#" and (i == 0 or text[i - 1] == "\n")):
            while i < n and text[i] != "\n":
                i += 2 if text[i] == "\\" else 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            delim = text[i + 2:text.index("(", i)]
            end = text.find(")" + delim + '"', i)
            i = n if end < 0 else end + len(delim) + 2
            out.append('""')
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            i += 1
            while i < n and text[i] != c:
                i += 2 if text[i] == "\\" else 1
            i += 1
            out.append(c + c)
        else:
            out.append(c)
            i += 1
    return "".join(out)


def scan(path, text):
    found = []
    stack = []  # "ns", "class" or "code" for each open brace
    statement = ""
    for ch in strip(text):
        if ch == "{":
            head = statement.strip()
            if re.search(r"\bnamespace\b[^;]*$", head) or head.startswith('extern ""'):
                stack.append("ns")
            elif re.search(r"\b(class|struct|union)\b[^;()]*$", head) and "=" not in head:
                stack.append("class")
            else:
                stack.append("code")
            statement = "" if stack[-1] != "code" else statement + ch
            continue
        if ch == "}":
            kind = stack.pop() if stack else "ns"
            statement = "" if kind != "code" or all(k != "code" for k in stack) else statement + ch
            continue
        if any(k == "code" for k in stack):
            continue
        if ch != ";":
            statement += ch
            continue
        decl = " ".join(statement.split())
        statement = ""
        in_class = bool(stack) and stack[-1] == "class"
        if re.search(r"^(public|private|protected)\s*:", decl):
            decl = re.sub(r"^(public|private|protected)\s*:\s*", "", decl)
        if not decl or re.match(r"(using|typedef|friend|template|enum|return|static_assert)\b", decl):
            continue
        if re.search(r"\b(constexpr|const|consteval|constinit\s+const)\b", decl.split("=")[0]):
            continue
        if "(" in decl.split("=")[0] and "{" not in decl.split("(")[0]:
            continue  # a function
        if in_class and not re.match(r"(inline\s+)?static\b", decl):
            continue  # a member of each instance
        if not in_class and re.match(r"(class|struct|union)\b", decl):
            continue  # a declaration of a type
        if any(p in decl for p in PER_ENGINE):
            continue
        m = DECL.search(decl.split("=")[0].split("{")[0] if "=" in decl or "{" in decl else decl)
        if m:
            found.append((path, m.group(1), decl))
    return found


def main(root):
    files = subprocess.run(["git", "-C", root, "ls-files", "game", "sdk"], capture_output=True, text=True,
                           check=True).stdout.split()
    bad = 0
    for f in files:
        if not f.endswith((".h", ".cpp")) or not os.path.exists(os.path.join(root, f)):
            continue
        with open(os.path.join(root, f), errors="replace") as text:
            for path, name, decl in scan(f, text.read()):
                why = PROCESS_WIDE.get((path, name))
                if why:
                    print(f"process-wide: {path}: {name}: {why}")
                else:
                    print(f"FAILED: {path}: '{decl}' is mutable state of the whole process; keep it per engine")
                    bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

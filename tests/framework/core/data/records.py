#!/usr/bin/python3
"""Prints the struct types and structs of a script as records, read with an XML parser.

Every child element becomes name=text (its own text, as written); a type element lists its
"struct" and "value" children separately. Used to cross-check the framework's own reader.
"""
import re
import sys
import xml.etree.ElementTree as ET


def definition(indent, element):
    out = []
    type_text = ""
    for child in element:
        if child.tag == "type":
            type_text = child.text or ""
    out.append(f"{indent}type={type_text}")
    for child in element:
        if child.tag != "type":
            out.append(f"{indent}{child.tag}={child.text or ''}")
    return out


def main():
    # expat reads no multi-byte encodings: decode here and drop the declaration.
    with open(sys.argv[1], "rb") as f:
        text = f.read().decode("shift_jis")
    root = ET.fromstring(re.sub(r"^<\?xml[^>]*\?>", "", text.lstrip()))
    lines = []
    for element in root:
        if element.tag == "structType":
            lines.append("structType")
            own = [c for c in element if c.tag not in ("struct", "value")]
            holder = ET.Element("x")
            holder.extend(own)
            lines += definition("  ", holder)
            for child in element:
                if child.tag == "struct":
                    lines += definition("  struct ", child)
            for child in element:
                if child.tag == "value":
                    lines += definition("  value ", child)
        elif element.tag == "struct":
            lines.append("struct")
            lines += definition("  ", element)
    sys.stdout.write("".join(line + "\n" for line in lines))


main()

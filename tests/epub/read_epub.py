#!/usr/bin/env python3
"""Reads an EPUB back with the standard library alone, independently of the writer: checks the
archive's layout (mimetype first, stored, no extra field), parses every XML file strictly, checks
that the navigation document and the NCX list the spine in its order, and prints the book as text:
its metadata, then for every chapter "# heading" and one line per paragraph. Exit 1 on a fault.

With --compare NOVEL.txt it prints nothing but a difference: the chapters must read as the GBK
novel file's chapters do (each led by four line breaks, its first line of text the heading, every
further line of text a paragraph)."""
import struct
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "c": "urn:oasis:names:tc:opendocument:xmlns:container",
    "opf": "http://www.idpf.org/2007/opf",
    "dc": "http://purl.org/dc/elements/1.1/",
    "x": "http://www.w3.org/1999/xhtml",
    "ncx": "http://www.daisy.org/z3986/2005/ncx/",
    "epub": "http://www.idpf.org/2007/ops",
}
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def fail(message):
    print("FAULT: " + message)
    sys.exit(1)


def text_of(element):
    return "".join(element.itertext())


def novel_lines(path):
    text = open(path, "rb").read().decode("gbk", errors="replace")
    lines = []
    for chunk in text.split("\r\n\r\n\r\n\r\n")[1:]:
        kept = ["".join(c for c in line if c >= " " and not "\x7f" <= c <= "\x9f")
                for line in chunk.split("\r\n")]
        kept = [line for line in kept if line]
        lines += ["# " + kept[0]] + kept[1:] if kept else []
    return lines


def main(path, novel=None):
    shown = []
    out = print if novel is None else shown.append
    with open(path, "rb") as raw:
        header = raw.read(30 + len("mimetype") + len("application/epub+zip"))
    name_length, extra_length = struct.unpack("<HH", header[26:30])
    if header[:4] != b"PK\x03\x04" or header[30:38] != b"mimetype" or extra_length != 0:
        fail("mimetype is not the first entry without an extra field")
    book = zipfile.ZipFile(path)
    first = book.infolist()[0]
    if first.compress_type != zipfile.ZIP_STORED or book.read("mimetype") != b"application/epub+zip":
        fail("mimetype is compressed or wrong")
    container = ET.fromstring(book.read("META-INF/container.xml"))
    opf_path = container.find("c:rootfiles/c:rootfile", NS).get("full-path")
    opf = ET.fromstring(book.read(opf_path))
    manifest = {item.get("id"): item for item in opf.findall("opf:manifest/opf:item", NS)}
    spine = [manifest[ref.get("idref")].get("href") for ref in opf.findall("opf:spine/opf:itemref", NS)]
    nav_href = next(i.get("href") for i in manifest.values() if "nav" in (i.get("properties") or ""))
    nav = ET.fromstring(book.read(nav_href))
    nav_links = [(a.get("href"), text_of(a)) for a in nav.iterfind(".//x:nav//x:a", NS)]
    ncx = ET.fromstring(book.read(manifest[opf.find("opf:spine", NS).get("toc")].get("href")))
    ncx_links = [(p.find("ncx:content", NS).get("src"), text_of(p.find("ncx:navLabel", NS)))
                 for p in ncx.iterfind(".//ncx:navPoint", NS)]
    if [h for h, _ in nav_links] != spine or [h for h, _ in ncx_links] != spine:
        fail("navigation, NCX and spine differ in order")
    metadata = opf.find("opf:metadata", NS)
    for field in ("title", "language", "creator", "identifier"):
        element = metadata.find("dc:" + field, NS)
        out(field + ": " + (text_of(element) if element is not None else ""))
    for href, (_, label), (_, ncx_label) in zip(spine, nav_links, ncx_links):
        page = ET.fromstring(book.read(href))
        if page.get("lang") != "zh-CN" or page.get(XML_LANG) != "zh-CN":
            fail(href + " does not say it is Chinese")
        heading = text_of(page.find(".//x:h1", NS))
        if heading != label or heading != ncx_label:
            fail(href + ": heading differs from its contents entries")
        out("# " + heading)
        for paragraph in page.iterfind(".//x:p", NS):
            out(text_of(paragraph))
    if novel is not None:
        expected = novel_lines(novel)
        read = shown[4:]
        for number, (got, want) in enumerate(zip(read, expected)):
            if got != want:
                fail("line %d of the chapters reads %r, the novel file has %r" % (number, got, want))
        if len(read) != len(expected):
            fail("%d lines of chapters, the novel file has %d" % (len(read), len(expected)))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[2] == "--compare":
        main(sys.argv[1], sys.argv[3])
    else:
        main(sys.argv[1])

#!/usr/bin/env python3
"""Writes a damaged copy of issue six's archive for the bad-input table.

    damaged_issue.py CASE ARCHIVE OUT_DIR

reads ARCHIVE (quorlix6.qrx), damages it as CASE says and writes
OUT_DIR/quorlix6.qrx. The archive format: a 32-bit little-endian entry
count, then per entry its name length, name bytes, data offset and data
size (32-bit little-endian each but the name), then the data.
"""
import struct
import sys


def read_archive(path):
    data = open(path, "rb").read()
    (count,) = struct.unpack_from("<i", data, 0)
    at, entries = 4, []
    for _ in range(count):
        (length,) = struct.unpack_from("<i", data, at)
        name = data[at + 4:at + 4 + length]
        offset, size = struct.unpack_from("<ii", data, at + 4 + length)
        entries.append((name, data[offset:offset + size]))
        at += 12 + length
    return entries


def pack(entries):
    """The archive bytes and the position of each directory record."""
    offset = 4 + sum(12 + len(name) for name, _ in entries)
    directory, body, records = struct.pack("<i", len(entries)), b"", []
    for name, data in entries:
        records.append(len(directory))
        directory += struct.pack("<i", len(name)) + name + struct.pack("<ii", offset + len(body), len(data))
        body += data
    return directory + body, records


def replace(entries, name, data):
    return [(n, data if n == name else d) for n, d in entries]


def jpeg_size(jpeg):
    """Position of the frame header's height field, and width, height."""
    at = 2
    while at + 4 <= len(jpeg):
        marker, length = jpeg[at + 1], struct.unpack_from(">H", jpeg, at + 2)[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack_from(">HH", jpeg, at + 5)
            return at + 5, width, height
        at += 2 + length
    raise ValueError("no frame header")


def with_height(jpeg, height):
    """The same picture claiming another height in its frame header."""
    at, _, _ = jpeg_size(jpeg)
    return jpeg[:at] + struct.pack(">H", height) + jpeg[at + 2:]


def grey_jpeg(width, height):
    """A flat mid-grey baseline JPEG with one component: every block has a
    DC difference of 0 and ends at once, each coded as a 1-bit code."""
    def segment(marker, payload):
        return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload
    single_code = bytes([1] + [0] * 15) + b"\x00"  # one code of length 1, value 0
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    bits = "00" * blocks
    bits += "1" * (-len(bits) % 8)
    scan = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return (b"\xFF\xD8"
            + segment(0xDB, b"\x00" + b"\x01" * 64)
            + segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
            + segment(0xC4, b"\x00" + single_code)
            + segment(0xC4, b"\x10" + single_code)
            + segment(0xDA, b"\x01\x01\x00\x00\x3F\x00")
            + scan + b"\xFF\xD9")


def pcx(window, indices_of_row, palette, bits=8, planes=1):
    """A PCX entry: the header with its window (x_min, y_min, x_max, y_max),
    `bits` and `planes`, every pixel coded as a run of one, the palette
    marker and the 768 palette bytes."""
    x_min, y_min, x_max, y_max = window
    width = x_max - x_min + 1
    header = bytearray(128)
    header[0:4] = bytes([0x0A, 5, 1, bits])
    header[4:12] = struct.pack("<HHHH", x_min, y_min, x_max, y_max)
    header[65] = planes
    header[66:68] = struct.pack("<H", width)
    body = bytearray()
    for y in range(y_max - y_min + 1):
        for v in indices_of_row(y)[:width]:
            body += bytes([0xC1, v])
    return bytes(header) + bytes(body) + b"\x0C" + palette


def with_pcx_format(entry, bits, planes):
    """The same entry claiming another depth in its header."""
    return entry[:3] + bytes([bits]) + entry[4:65] + bytes([planes]) + entry[66:]


def main():
    case, source, out = sys.argv[1:4]
    entries = read_archive(source)
    data = dict(entries)
    archive, records = pack(entries)

    if case == "cut_in_directory":
        # Inside the second record's name.
        archive = archive[:records[1] + 6]
    elif case == "count_10000":
        archive = struct.pack("<i", 10000) + archive[4:]
    elif case in ("name_length_negative", "name_length_huge"):
        length = -1 if case == "name_length_negative" else 0x7FFFFFF0
        archive = archive[:4] + struct.pack("<i", length) + archive[8:]
    elif case == "data_past_end":
        last = records[-1] + 4 + len(entries[-1][0])
        archive = archive[:last] + struct.pack("<i", len(archive) + 100) + archive[last + 4:]
    elif case == "no_font":
        archive, _ = pack([(n, d) for n, d in entries if n != b"font3.pcx"])
    elif case == "bunn6_640x480":
        archive, _ = pack(replace(entries, b"bunn6.jpg", with_height(data[b"bunn6.jpg"], 480)))
    elif case == "grey_pictures":
        # The contents' picture row and an article's picture, each one
        # component deep at its own size.
        for name in (b"over.jpg", b"plasma.jpg"):
            _, width, height = jpeg_size(data[name])
            entries = replace(entries, name, grey_jpeg(width, height))
        archive, _ = pack(entries)
    elif case == "pcx_cut_short":
        # The intro's picture: the header, a little of its run-length data
        # and the palette.
        knark = data[b"knark.pcx"]
        archive, _ = pack(replace(entries, b"knark.pcx", knark[:128 + 300] + knark[-769:]))
    elif case in ("knark_24bit", "font_4plane_1bit"):
        name, bits, planes = (b"knark.pcx", 8, 3) if case == "knark_24bit" else (b"font3.pcx", 1, 4)
        archive, _ = pack(replace(entries, name, with_pcx_format(data[name], bits, planes)))
    elif case in ("scroll_64x64", "knark_319x200", "dot_good"):
        name, window = {"scroll_64x64": (b"scroll.pcx", (0, 0, 63, 63)),
                        "knark_319x200": (b"knark.pcx", (0, 0, 318, 199)),
                        # A good file from another writer: its window does
                        # not start at 0, 0.
                        "dot_good": (b"dot.pcx", (10, 20, 13, 22))}[case]
        palette = data[name][-768:]
        archive, _ = pack(replace(entries, name, pcx(window, lambda y: [1 + y % 3] * 400, palette)))
    else:
        sys.exit("damaged_issue: unknown case " + case)
    with open(out + "/quorlix6.qrx", "wb") as f:
        f.write(archive)


if __name__ == "__main__":
    main()

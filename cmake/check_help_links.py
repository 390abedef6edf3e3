#!/usr/bin/env python3
"""Checks the staged help pages: every image, page and in-page anchor they point at exists.

Usage: check_help_links.py HELP_DIR
A broken picture or link in the help is what a new user meets first, so the build checks them."""
import html.parser
import pathlib
import sys
import urllib.parse


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []
        self.ids = set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        for name in ("src", "href"):
            if name in a and a[name]:
                self.targets.append(a[name])


def main():
    help_dir = pathlib.Path(sys.argv[1])
    pages = sorted(help_dir.glob("*.html"))
    if not pages:
        print(f"no help pages in {help_dir}")
        return 1
    broken = []
    for page in pages:
        links = Links()
        links.feed(page.read_text(encoding="utf-8"))
        for target in links.targets:
            url = urllib.parse.urlparse(target)
            if url.scheme in ("http", "https", "mailto"):
                continue
            if not url.path:
                if url.fragment and url.fragment not in links.ids:
                    broken.append(f"{page.name}: no anchor #{url.fragment}")
                continue
            if not (page.parent / urllib.parse.unquote(url.path)).exists():
                broken.append(f"{page.name}: {target} is missing")
    for b in broken:
        print(b)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())

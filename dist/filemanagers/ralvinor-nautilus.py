# Adds "Rename with Ralvinor" to the context menu of files and folders in the
# file manager (loaded by its Python extension host, python3-nautilus).
import locale
import subprocess

from gi.repository import GObject, Nautilus


class RalvinorMenu(GObject.GObject, Nautilus.MenuProvider):
    def _open(self, _item, files):
        paths = [f.get_location().get_path() for f in files]
        paths = [p for p in paths if p]
        if paths:
            subprocess.Popen(["ralvinor", *paths])

    def get_file_items(self, *args):
        files = args[-1]
        if not files or any(f.get_uri_scheme() != "file" for f in files):
            return []
        chinese = (locale.getlocale()[0] or "").startswith("zh")
        label = "用 Ralvinor 批量重命名" if chinese else "Rename with Ralvinor"
        item = Nautilus.MenuItem(name="Ralvinor::rename", label=label, tip=label)
        item.connect("activate", self._open, files)
        return [item]

#!/usr/bin/env python3
"""The key matrix, a test to run by hand (not part of the tests): real X key and mouse events typed through the
real program. A cell is a kind of window, opened one way and closed one way, the keys typed next, a speed, a quiet
or busy machine, with openbox or with no window manager. Each cell starts the program afresh on a copy of a small
catalogue, sends its keys in one xdotool call (so the time between keys is real), waits until the active window
has stayed the same for a second and looks where the keys went: the active window, what the control that has the
keys holds (read through the clipboard), what the catalogue stored, whether the program still runs. The rule a
cell is held to: every key goes, in the order typed, to the control that has the keys once what the keys before
it set off has been handled (a window a key opened is shown, one it closed has handed back to its caller);
letters typed after the key that closes a form never reach that form's record (when the form stays open because
its OK was refused or met another station's change, they are dropped or go to the list, never into the record);
a question is never answered by a key typed before it showed.

  scripts/key-matrix.py PROGRAM [LIBDIR] [--only REGEX] [--speeds "0 30 100"] [--busy-speeds "0 100"]
                        [--loads "quiet busy"] [--wms "openbox none"] [--jobs N] [--first-display 81]
                        [--out key-matrix.tsv] [--summary FILE] [--shots DIR]

LIBDIR is put on LD_LIBRARY_PATH. The cells of each window manager run on displays of their own (:81 openbox and
:82 none; --jobs 2 adds :83 and :84; --first-display moves them), at the same time; the busy cells run once every quiet one has, with eight
busy shell loops going. --only keeps the cells whose name (kind/open/close/next/speed/load/wm) the pattern finds.
--shots keeps a screenshot of every failed cell. A line per cell goes to the TSV as it ends, and the summary (per
kind and close way, by window manager and load) is printed at the end.

The keys typed next: a frame command (F4 and a name, F6, F10, F2, Ctrl+S) typed at once behind the closing key
(-ahead) or once the window has closed and all is quiet (-after); letters for the list's locator; a burst that
holds the next closing key (a second form or wizard, filled and closed).

Left out, and why:
- Ways a window does not have: the song, category and preferences forms' and the Confirm Delete question's OK
  and Cancel buttons have no mnemonic, so their Cancel is Escape and Confirm Delete's answers are Enter (its
  default, Cancel), Escape and the close box; About closes by its button's mnemonic (Alt+R), Enter or Escape.
- The close box is the window manager's: without one there is none, so those cells run with openbox only. It
  is pressed (as Alt+F4, which openbox turns into the same request) once the window is there, as a close box is
  clicked; typed ahead, openbox would close the frame. One cell stops openbox as its Alt+F4 is typed, so that it
  takes the key and does nothing with it for a while. The close boxes of the windows inside the frame are
  drawn by the program itself and are left out.
- Not every open way is crossed with every close way and every next: each open way is tried with OK by its
  mnemonic and the locator's letters behind it, each close way with every kind of next keys. Where the keys go
  after a window closes does not depend on how it was opened.
- A toolbar click opens a list, not a form: it is a list's open way, with the song or album form's Alt+A and
  letters typed behind it.
- The file dialog is the one Preferences' Browse (Alt+B) opens. Its Open wants a file that is there, which the
  cells do not pick; it closes by Escape and by its close box.
- A question's answer is typed once it shows and a pause of more than half a second ends the run of typing it
  interrupted (keys on in that run are held for after the question, by design); one cell types the answer
  ahead, before the question shows, where it must not answer it.
- Busy cells run at 0 and 100 ms a key only (30 ms quiet only), to keep a whole run near half an hour.
- A second station's change is made on the store as the store's own update does it (the field, its folded key
  column and the row's version one up, in one statement), while the form is open.
"""
import argparse
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

FRAME = 'Tunavist Pro'
SONG_FORM_ADD = 'Adding Information'


# ------------------------------------------------------------------------------------------ one display

class Display:
    def __init__(self, number, wm):
        self.number, self.wm = number, wm
        self.env = dict(os.environ, DISPLAY=f':{number}')
        self.procs = []

    def start(self, logdir):
        log = open(os.path.join(logdir, f'xvfb{self.number}.log'), 'w')
        self.procs.append(subprocess.Popen(['Xvfb', f':{self.number}', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
                                           stdout=log, stderr=log))
        for _ in range(50):
            if subprocess.run(['xdotool', 'getdisplaygeometry'], env=self.env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        if self.wm == 'openbox':
            self.procs.append(subprocess.Popen(['openbox'], env=self.env, stdout=log, stderr=log))
            time.sleep(1)

    def stop(self):
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


class Run:
    """The program on one display, started on a catalogue of its own."""

    def __init__(self, display, program, libdir, workdir, load):
        self.d, self.program, self.libdir, self.work, self.load = display, program, libdir, workdir, load
        self.proc = None
        # Places in a window are measured from where xdotool says it is under openbox, which is its title bar's
        # height below where it says without a window manager.
        self.dy = 20 if display.wm == 'none' else 0

    def x(self, *args, check=False):
        return subprocess.run(['xdotool', *args], env=self.d.env, capture_output=True, text=True).stdout.strip()

    def pause(self, s):
        time.sleep(s * (2 if self.load == 'busy' else 1))

    def start(self):
        env = dict(self.d.env, HOME=os.path.join(self.work, 'home'))
        if self.libdir:
            env['LD_LIBRARY_PATH'] = self.libdir
        self.log = open(os.path.join(self.work, 'tvpi.log'), 'a')
        self.proc = subprocess.Popen([self.program], cwd=os.path.join(self.work, 'catalogue'), env=env,
                                     stdout=self.log, stderr=self.log)

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()

    def active(self):
        # Without a window manager nobody keeps an active window: the window with the server's input focus is it.
        if self.d.wm == 'none':
            return self.x('getwindowfocus', 'getwindowname')
        return self.x('getactivewindow', 'getwindowname')

    def wait_active(self, title, seconds=10, negate=False):
        end = time.time() + seconds * (2 if self.load == 'busy' else 1)
        while time.time() < end:
            t = self.active()
            if (t == title) != negate and t:
                return True
            if not self.running():
                return False
            time.sleep(0.1)
        return False

    def focus_frame(self):
        """Without a window manager the frame is given no input focus at its start: the user clicks into it."""
        if self.d.wm != 'none':
            return self.wait_active(FRAME, 20)
        if not self.wait_visible(FRAME, 20):
            return False
        self.pause(1)
        x, y, w, h = self.geometry()
        self.x('mousemove', str(x + w - 60), str(y + h - 60), 'click', '1')
        return self.wait_active(FRAME, 5)

    def wait_visible(self, title, seconds=10):
        end = time.time() + seconds * (2 if self.load == 'busy' else 1)
        while time.time() < end:
            if self.x('search', '--onlyvisible', '--name', f'^{re.escape(title)}$'):
                return True
            time.sleep(0.1)
        return False

    def wait_quiet(self, seconds=1.0):
        """Waits until the active window's title has stayed the same for `seconds`, at most ten times that."""
        end = time.time() + seconds * 10 * (2.5 if self.load == 'busy' else 1)
        last, since = None, time.time()
        while time.time() < end:
            t = self.active()
            if t != last:
                last, since = t, time.time()
            elif time.time() - since >= seconds * (2 if self.load == 'busy' else 1):
                return
            time.sleep(0.1)

    def keys(self, keys, delay):
        """One burst: every key in one xdotool call, `delay` ms between two."""
        cmd, chunk = [], []
        for k in keys:
            if isinstance(k, tuple):
                if chunk:
                    cmd += ['key', '--delay', str(delay), *chunk]
                    chunk = []
                cmd += list(k[1:])
            else:
                chunk.append(k)
        if chunk:
            cmd += ['key', '--delay', str(delay), *chunk]
        self.x(*cmd)

    def slowly(self, *keys):
        for k in keys:
            self.x('key', k)
            self.pause(0.5)

    def geometry(self, title=FRAME):
        # On a busy machine the window may take a moment to be found.
        for _ in range(50):
            wid = self.x('search', '--onlyvisible', '--name', f'^{re.escape(title)}$').split('\n')[0]
            out = self.x('getwindowgeometry', '--shell', wid) if wid else ''
            g = dict(line.split('=') for line in out.split('\n') if '=' in line)
            if 'X' in g:
                return int(g['X']), int(g['Y']), int(g['WIDTH']), int(g['HEIGHT'])
            time.sleep(0.1)
        raise RuntimeError(f'no window "{title}" to click in')

    def at(self, dx, dy):
        """A click at a place of the frame, as one piece of a burst."""
        x, y, _, _ = self.geometry()
        y += self.dy
        return ('mouse', 'mousemove', str(x + dx), str(y + dy), 'click', '1')

    def double_at(self, dx, dy):
        x, y, _, _ = self.geometry()
        y += self.dy
        return ('mouse', 'mousemove', str(x + dx), str(y + dy), 'click', '--repeat', '2', '--delay', '60', '1')

    def read_focus(self):
        subprocess.run(['xclip', '-selection', 'clipboard', '-i', '/dev/null'], env=self.d.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x('key', '--delay', '100', 'Home', 'shift+End', 'ctrl+c')
        self.pause(0.4)
        return subprocess.run(['xclip', '-selection', 'clipboard', '-o'], env=self.d.env, capture_output=True,
                              text=True, timeout=5).stdout

    def sql(self, file, query):
        r = subprocess.run(['sqlite3', '-cmd', '.timeout 5000', os.path.join(self.work, 'catalogue', file + '.tps'), query],
                           capture_output=True, text=True)
        return r.stdout.strip()

    def frame_area_used(self):
        """Whether a window shows inside the frame: its window area, between the tool bar and the status bar, holds
        more than its own plain colour (a wizard inside the frame has no window of its own to look for)."""
        x, y, w, h = self.geometry()
        crop = f'{w - 40}x{h - 160}+{x + 20}+{y + 110}'
        out = subprocess.run(['import', '-window', 'root', '-crop', crop, '-format', '%k', 'info:'], env=self.d.env,
                             capture_output=True, text=True).stdout.strip()
        return out.isdigit() and int(out) > 2

    def shot(self, path):
        subprocess.run(['import', '-window', 'root', path], env=self.d.env, capture_output=True)


def text_keys(text):
    return ['space' if c == ' ' else c for c in text]


# ------------------------------------------------------------------------------------------ the catalogue

def make_template(display, program, libdir, root):
    """A first start (the set-up wizard gone through by its Next and Finish), a single-artist album with one
    song and a category, made through the program at a walking pace."""
    work = os.path.join(root, f'template-{display.number}')
    for sub in ('home', 'catalogue'):
        os.makedirs(os.path.join(work, sub), exist_ok=True)
    r = Run(display, program, libdir, work, 'quiet')
    r.start()
    assert r.wait_active('Setup Wizard', 20), 'no set-up wizard at the first start'
    r.pause(1)
    r.slowly('alt+n', 'alt+n', 'alt+n', 'alt+n', 'alt+f')
    r.wait_active(FRAME)
    r.pause(1.5)
    # Each step on a new start: what is typed here is set-up, and must not meet what the matrix looks into.
    r.stop()
    r.start()
    r.focus_frame()
    r.pause(2)
    r.slowly('F6')
    r.pause(1)
    r.x('type', '--delay', '60', 'Ann Artist')
    r.slowly('Tab')
    if r.wait_active('Not in the list', 5):
        r.pause(0.5)
        r.slowly('y')
    r.pause(1)
    r.slowly('alt+l')
    r.x('type', '--delay', '60', 'First Album')
    r.slowly('alt+s', 'alt+a')
    r.pause(1)
    r.x('type', '--delay', '60', 'First Song')
    r.slowly('alt+o')
    r.pause(1)
    r.slowly('Escape')
    r.pause(1)
    r.slowly('alt+o')
    r.pause(1.5)
    r.stop()
    r.start()
    r.focus_frame()
    r.pause(2)
    r.slowly('alt+b', 'c')
    r.pause(1)
    r.slowly('alt+i')
    r.pause(1)
    r.x('type', '--delay', '60', 'Blues')
    r.slowly('alt+o')
    r.pause(1.5)
    r.stop()
    songs = r.sql('tvpdata', "SELECT count(*) FROM records WHERE Title = 'First Song' AND Artist = 'Ann Artist'")
    albums = r.sql('tvpalbum', "SELECT count(*) FROM records WHERE Album = 'First Album' AND Artist = 'Ann Artist'")
    cats = r.sql('TVPCAT', "SELECT count(*) FROM records WHERE Category = 'Blues'")
    if (songs, albums, cats) != ('1', '1', '1'):
        raise SystemExit(f'the catalogue was not made as typed: songs {songs}, albums {albums}, categories {cats}')
    return work


# ------------------------------------------------------------------------------------------ the cells

class Cell:
    def __init__(self, kind, open_, close, nxt, fresh=False, wms=('openbox', 'none'), run=None, bare_start=False):
        self.kind, self.open, self.close, self.next = kind, open_, close, nxt
        self.bare_start = bare_start  # typed at the frame as it shows, with no wait for its activation or a click
        self.fresh = fresh  # starts on an empty catalogue (the set-up wizard)
        self.wms = wms
        self.run = run  # run(r, delay) -> (ok, reason)

    def name(self, speed, load, wm):
        return f'{self.kind}/{self.open}/{self.close}/{self.next}/{speed}/{load}/{wm}'


def send(r, burst, nxt, after, delay):
    """The burst, and the next keys in it (typed ahead) or, once the window has closed and all is quiet, as a
    burst of their own (typed after)."""
    if after:
        r.keys(burst, delay)
        r.wait_quiet()
        r.keys(nxt, delay)
    else:
        r.keys(burst + nxt, delay)


def base(nxt):
    return nxt.replace('-ahead', '').replace('-after', '')


def stored(r, file, where):
    return int(r.sql(file, f'SELECT count(*) FROM records WHERE {where}') or 0)


def wizard_named(r, name):
    """Whether the compilation wizard F4 opens holds the name typed behind it."""
    got = r.read_focus()
    return got == name, got


# Song form: how it opens (from the Songs list with First Song highlighted) and whether it opens on a new record.
SONG_OPENS = {
    'Alt+A': (['alt+a'], True),
    'Insert': (['Insert'], True),
    'Alt+C': (['alt+c'], False),
    'Ctrl+Enter': (['ctrl+Return'], False),
    'double-click': (None, False),
}
SONG_CLOSES = {'Alt+O': ['alt+o'], 'Enter': ['Return'], 'Escape': ['Escape'], 'close-box': ['alt+F4']}
SONG_NEXTS = ['F4-ahead', 'F4-after', 'letters', 'next-form']


def song_cell(open_, close, nxt):
    def run(r, delay):
        r.slowly('ctrl+s')
        r.pause(1)
        keys, adding = SONG_OPENS[open_]
        if keys is None:
            keys = [r.double_at(140, 155)]
        title = f'T{delay}x'
        fill = (text_keys('Ann Artist') + ['Tab'] + text_keys(title)) if adding else (['Tab', 'End'] + text_keys(title))
        want_title = title if adding else 'First Song' + title
        saved = close in ('Alt+O', 'Enter')
        burst = keys + fill + SONG_CLOSES[close]
        if close == 'close-box':
            # The window manager's close box is clicked once the window is there (its Alt+F4 would close the frame
            # while the form is still on its way).
            r.keys(keys + fill, delay)
            if not r.wait_active(FRAME, 5, negate=True):
                return False, f'{open_} opened no form'
            r.pause(0.3)
            burst = SONG_CLOSES[close]
        if base(nxt) == 'F4':
            send(r, burst, ['F4'] + text_keys('Nc'), nxt.endswith('after'), delay)
        elif nxt == 'letters':
            r.keys(burst + ['r', 'o'], delay)
        else:
            r.keys(burst + ['alt+a'] + text_keys('Ann Artist') + ['Tab'] + text_keys('U2q') + ['alt+o'], delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        reasons = []
        n = stored(r, 'tvpdata', f"Title = '{want_title}'")
        if saved and n != 1:
            reasons.append(f'song "{want_title}" stored {n} times')
        if not saved and n:
            reasons.append(f'song "{want_title}" stored though closed by {close}')
        polluted = r.sql('tvpdata', "SELECT Artist || '|' || Title FROM records WHERE Title LIKE '%ro%' OR Artist LIKE '%ro%' "
                                    "OR Title LIKE '%Nc%'")
        if polluted:
            reasons.append(f'letters typed after the close stored: {polluted}')
        if base(nxt) == 'F4':
            ok, got = wizard_named(r, 'Nc')
            if not ok:
                reasons.append(f'F4 and "Nc": the focus holds "{got}" ({r.active()} active)')
        elif nxt == 'next-form':
            if stored(r, 'tvpdata', "Title = 'U2q'") != 1:
                reasons.append(f'the next form\'s song not stored once ({r.active()} active)')
        else:
            if r.active() != FRAME:
                reasons.append(f'"{r.active()}" is active after the letters')
        return not reasons, '; '.join(reasons)
    return Cell('song form', open_, close, nxt, wms=('openbox',) if close == 'close-box' else ('openbox', 'none'), run=run)


def category_refused(nxt):
    """Alt+O on a category that is there already: the form stays open behind its error message."""
    def run(r, delay):
        r.slowly('alt+b', 'c')
        r.pause(1)
        burst = ['alt+i'] + text_keys('Blues') + ['alt+o']
        burst += ['r', 'o'] if nxt == 'letters' else ['F4'] + text_keys('Nc')
        r.keys(burst, delay)
        r.wait_quiet()
        reasons = []
        if not r.running():
            return False, 'the program ended'
        if r.active() != 'Duplicate Key Error':
            reasons.append(f'the duplicate key message answered by a key typed before it showed ({r.active()} active)')
            r.wait_quiet()
        else:
            r.slowly('Return')
            r.wait_quiet()
        got = r.read_focus() if r.active() == 'Add Category' else None
        if got is not None and got != 'Blues':
            reasons.append(f'the refused form\'s entry holds "{got}"')
        r.slowly('Escape')
        r.wait_quiet(1)
        bad = r.sql('TVPCAT', "SELECT Category FROM records WHERE Category <> 'Blues'")
        if bad:
            reasons.append(f'stored category "{bad}"')
        return not reasons, '; '.join(reasons)
    return Cell('category form', 'Alt+I', 'refused-OK', nxt, run=run)


def song_station(nxt):
    """Another station changes the song and stores it while this station's change form is open."""
    def run(r, delay):
        r.slowly('ctrl+s')
        r.pause(1)
        r.slowly('alt+c')
        r.wait_active('Changing Information', 5) or r.wait_active(FRAME, 1, negate=True)
        form = r.active()
        r.sql('tvpdata', "UPDATE records SET Artist = 'Bea Other', _f_Artist = 'BEA OTHER', _version = _version + 1 "
                         "WHERE Title = 'First Song'")
        burst = ['Tab', 'End'] + text_keys('Zq') + ['alt+o']
        burst += ['r', 'o'] if nxt == 'letters' else ['F4'] + text_keys('Nc')
        r.keys(burst, delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        reasons = []
        for _ in range(3):
            t = r.active()
            if t in (FRAME, form):
                break
            r.slowly('Return')  # the station's change is told and answered
            r.wait_quiet()
        if r.active() == form:
            r.slowly('alt+o')
            r.wait_quiet()
            for _ in range(2):
                if r.active() not in (FRAME, form):
                    r.slowly('Return')
                    r.wait_quiet()
        row = r.sql('tvpdata', "SELECT Artist || '|' || Title FROM records WHERE _id = (SELECT min(_id) FROM records)")
        if 'ro' in row or 'Nc' in row:
            reasons.append(f'letters typed after OK stored: {row}')
        return not reasons, '; '.join(reasons)
    return Cell('song form', 'Alt+C', 'station-change', nxt, run=run)


def compilation_cell(open_, close, nxt):
    def run(r, delay):
        opens = {'F4': ['F4'], 'menu': ['alt+b', 'w', 'q']}[open_]
        closes = {'Alt+O': ['alt+o'], 'Enter': ['Return'], 'Escape': ['Escape']}[close]
        burst = opens + text_keys('Wa') + closes
        if nxt == 'F4-burst':
            burst += ['F4'] + text_keys('Wb') + closes + ['F4'] + text_keys('Wc') + closes
        if nxt == 'F4-burst':
            r.keys(burst, delay)
        else:
            send(r, burst, [base(nxt)] + text_keys('Nc'), nxt.endswith('after'), delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        reasons = []
        saved = close != 'Escape'
        names = ['Wa', 'Wb', 'Wc'] if nxt == 'F4-burst' else ['Wa']
        for name in names:
            n = stored(r, 'tvpalbum', f"Album = '{name}'")
            if saved and n != 1:
                reasons.append(f'compilation {name} stored {n} times')
            elif not saved and n:
                reasons.append(f'compilation {name} stored though closed by Escape')
        if nxt != 'F4-burst':
            ok, got = wizard_named(r, 'Nc')
            if not ok:
                reasons.append(f'{nxt} and "Nc": the focus holds "{got}"')
        bad = r.sql('tvpalbum', "SELECT Album FROM records WHERE Album LIKE '%Nc%' OR Album LIKE 'Wa_%'")
        if bad:
            reasons.append(f'letters after the close stored: {bad}')
        return not reasons, '; '.join(reasons)
    return Cell('compilation wizard', open_, close, nxt, run=run)


def preferences_cell(open_, close, nxt):
    def run(r, delay):
        opens = {'F10': ['F10'], 'menu': ['alt+f', 's']}[open_]
        closes = {'Alt+O': ['alt+o'], 'Enter': ['Return'], 'Escape': ['Escape'], 'close-box': ['alt+F4']}[close]
        burst = opens + closes
        if close == 'close-box':
            r.keys(opens, delay)
            if not r.wait_active('Preferences', 5):
                return False, f'{open_} opened no preferences'
            r.pause(0.3)
            burst = closes
        send(r, burst, ['F10'] if base(nxt) == 'F10' else ['F4'] + text_keys('Nc'), nxt.endswith('after'), delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        if base(nxt) == 'F10':
            return (True, '') if r.active() == 'Preferences' else (False, f'F10 opened nothing ({r.active()} active)')
        ok, got = wizard_named(r, 'Nc')
        return (True, '') if ok else (False, f'F4 and "Nc": the focus holds "{got}" ({r.active()} active)')
    return Cell('preferences', open_, close, nxt, wms=('openbox',) if close == 'close-box' else ('openbox', 'none'),
                run=run)


def about_cell(close, nxt):
    def run(r, delay):
        closes = {'Alt+R': ['alt+r'], 'Enter': ['Return'], 'Escape': ['Escape']}[close]
        burst = ['alt+h', 'a'] + closes
        send(r, burst, {'F10': ['F10'], 'F4': ['F4'] + text_keys('Nc'), 'F2': ['F2']}[base(nxt)], nxt.endswith('after'),
             delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        if base(nxt) == 'F10':
            return (True, '') if r.active() == 'Preferences' else (False, f'F10 opened nothing ({r.active()} active)')
        if base(nxt) == 'F2':
            # The album wizard opens inside the frame.
            return (True, '') if r.active() != FRAME or r.frame_area_used() else (False, 'F2 opened nothing')
        ok, got = wizard_named(r, 'Nc')
        return (True, '') if ok else (False, f'F4 and "Nc": the focus holds "{got}" ({r.active()} active)')
    return Cell('about', 'menu', close, nxt, run=run)


QUESTION_CLOSES = {'Alt+Y': ['alt+y'], 'Alt+N': ['alt+n'], 'Alt+O': ['alt+o'], 'Enter': ['Return'], 'Escape': ['Escape'],
                   'close-box': ['alt+F4']}


def delete_question(open_, close, nxt):
    """The Songs list's delete confirmation: OK deletes, Cancel (the default) keeps. The keys that answer it are
    typed once it shows, but for the cell that types them ahead of it."""
    def run(r, delay):
        r.slowly('ctrl+s')
        r.pause(1)
        opens = {'Delete': ['Delete'], 'Alt+D': ['alt+d']}[open_]
        if close == 'typed-ahead':
            r.keys(opens + ['alt+o'], delay)
            r.wait_quiet()
            left = stored(r, 'tvpdata', "Title = 'First Song'")
            if r.active() != 'Confirm Delete':
                return False, f'the question answered by a key typed before it showed ({r.active()} active, ' \
                              f'{"deleted" if not left else "kept"})'
            return True, ''
        r.keys(opens, delay)
        if not r.wait_active('Confirm Delete', 5):
            return False, f'{open_} brought no question ({r.active()} active)'
        r.pause(0.8)  # a run of typing a question interrupted ends with a pause of half a second
        send(r, QUESTION_CLOSES[close], ['F4'] + text_keys('Nc'), nxt.endswith('after'), delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        left = stored(r, 'tvpdata', "Title = 'First Song'")
        reasons = []
        if not left:
            reasons.append(f'{close} deleted the song')
        ok, got = wizard_named(r, 'Nc')
        if not ok:
            reasons.append(f'F4 and "Nc": the focus holds "{got}" ({r.active()} active)')
        return not reasons, '; '.join(reasons)
    return Cell('question', open_, close, nxt, wms=('openbox',) if close == 'close-box' else ('openbox', 'none'),
                run=run)


def artist_question(close):
    """The single-artist wizard's question on an artist not in the list. Yes adds it: F4 and a name typed at once
    behind the answer open the compilation wizard. No (and Escape, the close box) keeps the artist out of the
    list, and the wizard asks again whenever its entry is left, so letters are typed behind it: they go to the
    artist's entry, which has the keys again."""
    yes = close in ('Alt+Y', 'Enter')
    def run(r, delay):
        r.keys(['F6'] + text_keys('Ned New') + ['Tab'], delay)
        if not r.wait_active('Not in the list', 5):
            return False, f'no question on the new artist ({r.active()} active)'
        r.pause(0.8)  # a run of typing a question interrupted ends with a pause of half a second
        r.keys(QUESTION_CLOSES[close] + (['F4'] if yes else []) + text_keys('Nc'), delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        reasons = []
        if r.active() == 'Not in the list':
            reasons.append(f'{close} did not answer the question')
        got = r.read_focus()
        if yes and got != 'Nc':
            reasons.append(f'F4 and "Nc": the focus holds "{got}" ({r.active()} active)')
        if not yes and got not in ('Nc', 'Ned NewNc'):
            reasons.append(f'"Nc": the focus holds "{got}" ({r.active()} active)')
        return not reasons, '; '.join(reasons)
    return Cell('question', 'Tab-new-artist', close, 'F4' if yes else 'letters',
                wms=('openbox',) if close == 'close-box' else ('openbox', 'none'), run=run)


def start_cell():
    """Keys typed at once as the frame shows: Ctrl+S, the song form's Alt+A and letters."""
    def run(r, delay):
        r.keys(['ctrl+s', 'alt+a'] + text_keys('Sq'), delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        if r.active() != SONG_FORM_ADD:
            return False, f'Ctrl+S, Alt+A opened no song form ({r.active() or "no window"} has the keys)'
        got = r.read_focus()
        return (True, '') if got == 'Sq' else (False, f'the song form holds "{got}"')
    return Cell('frame', 'start-up', 'none', 'Ctrl+S+Alt+A+letters', run=run, bare_start=True)


def cascade_question(close):
    """The album form's Cascade question (Single Artist, Compilation, Cancel) closed one way, then asked again and
    answered Compilation by its mnemonic: it must answer that one, and open nothing unasked. Its buttons are
    found by their place in the form, as openbox puts it."""
    form, question = 'Changing an Album Record', 'Cascade Album Changes to Songs'
    def run(r, delay):
        r.slowly('ctrl+a')
        r.pause(1)
        r.slowly('ctrl+Return')
        if not r.wait_active(form, 5):
            return False, f'HARNESS: no album form ({r.active()} active)'
        r.pause(0.5)
        fx, fy, _, _ = r.geometry(form)
        r.x('mousemove', str(fx + 97), str(fy - 1), 'click', '1')  # the Songs tab
        r.pause(0.8)
        cascade = ('mousemove', str(fx + 176), str(fy + 257), 'click', '1')
        r.x(*cascade)
        if not r.wait_active(question, 5):
            return False, f'HARNESS: the Cascade button brought no question ({r.active()} active)'
        r.pause(0.8)  # a run of typing a question interrupted ends with a pause of half a second
        r.keys(QUESTION_CLOSES[close], delay)
        r.wait_quiet()
        if r.active() != form:
            return False, f'{close} did not close the question ({r.active()} active)'
        r.x(*cascade)
        if not r.wait_active(question, 5):
            return False, f'the Cascade button asked nothing the second time ({r.active()} active)'
        r.pause(0.8)
        r.keys(['alt+c'], delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        if r.active() == question:
            return False, 'Alt+C ignored by the question asked again'
        if r.active() != form:
            return False, f'"{r.active()}" opened unasked by Alt+C'
        return True, ''
    return Cell('question', 'Cascade-click', close, 'Cascade-click+Alt+C', wms=('openbox',), run=run)


def setup_cell(close, nxt):
    def run(r, delay):
        closes = {'Alt+F': ['alt+n'] * 4 + ['alt+f'], 'Enter': ['Return'] * 5, 'Escape': ['Escape']}[close]
        send(r, closes, ['F4'] + text_keys('Walk Comp') if base(nxt) == 'F4' else ['ctrl+s', 'alt+a'] + text_keys('Sx'),
             nxt.endswith('after'), delay)
        r.wait_quiet(2)
        if not r.running():
            return False, 'the program ended'
        if base(nxt) == 'F4':
            ok, got = wizard_named(r, 'Walk Comp')
            return (True, '') if ok else (False, f'F4 and "Walk Comp": the focus holds "{got}" ({r.active()} active)')
        if r.active() != SONG_FORM_ADD:
            return False, f'Ctrl+S, Alt+A opened no song form ({r.active()} active)'
        got = r.read_focus()
        return (True, '') if got == 'Sx' else (False, f'the song form holds "{got}"')
    return Cell('set-up wizard', 'start-up', close, nxt, fresh=True, run=run)


def single_artist_again():
    """An artist not stored yet, its question answered Yes, an album, OK; three seconds later F6 again."""
    def run(r, delay):
        burst = ['F6'] + text_keys('Ned New') + ['Tab']
        r.keys(burst, delay)
        r.wait_active('Not in the list', 5)
        r.pause(0.8)
        r.keys(['y'] + text_keys('Second Album') + ['alt+o'], delay)
        r.wait_quiet()
        time.sleep(3)
        r.keys(['F6'] + text_keys('Ann'), delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        reasons = []
        if stored(r, 'tvpalbum', "Album = 'Second Album'") != 1:
            reasons.append('the album was not stored')
        got = r.read_focus()
        if got not in ('Ann', 'Ann Artist'):  # the artist's entry completes a name it knows
            reasons.append(f'F6 again and "Ann": the focus holds "{got}"')
        return not reasons, '; '.join(reasons)
    return Cell('single-artist wizard', 'F6', 'Alt+O-after-question', 'F6', run=run)


def single_artist_burst():
    def run(r, delay):
        burst = (['F6'] + text_keys('Ann Artist') + ['alt+l'] + text_keys('Fast Album') + ['alt+s', 'alt+a'] +
                 text_keys('Tr1') + ['alt+o'] + text_keys('Tr2') + ['alt+o', 'Escape', 'alt+o'])
        r.keys(burst, delay)
        r.wait_quiet(2)
        if not r.running():
            return False, 'the program ended'
        reasons = []
        if stored(r, 'tvpalbum', "Album = 'Fast Album' AND Artist = 'Ann Artist'") != 1:
            reasons.append(f'album not stored ({r.active()} active)')
        for t in ('Tr1', 'Tr2'):
            if stored(r, 'tvpdata', f"Title = '{t}' AND Album = 'Fast Album'") != 1:
                reasons.append(f'song {t} not stored once')
        return not reasons, '; '.join(reasons)
    return Cell('single-artist wizard', 'F6', 'burst', 'tracks+Escape+Alt+O', run=run)


def multi_compilation(first_close):
    """Ctrl+Shift+M's album after album: the first saved by its mnemonic or Enter, the flap question said No."""
    def run(r, delay):
        r.slowly('ctrl+shift+m')
        r.wait_active(FRAME, 5, negate=True)
        r.pause(1)
        form = r.active()
        r.keys(text_keys('Mc1') + ({'Alt+O': ['alt+o'], 'Enter': ['Return']}[first_close]), delay)
        r.wait_quiet()
        asked = r.active()
        if asked != form:
            r.slowly('alt+n')
            r.wait_quiet()
        r.keys(text_keys('Mc2') + ['Return'], delay)
        r.wait_quiet()
        if r.active() not in (form, FRAME):
            r.slowly('alt+n')
            r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        reasons = []
        for t in ('Mc1', 'Mc2'):
            if stored(r, 'tvpalbum', f"Album = '{t}'") != 1:
                reasons.append(f'album {t} not stored once (Return after the first {first_close})')
        return not reasons, '; '.join(reasons)
    return Cell('multi-compilation', 'Ctrl+Shift+M', first_close, 'title+Return', run=run)


def toolbar_cell(button):
    """A toolbar button opens a list; the song (or album) form's Alt+A and letters behind it."""
    def run(r, delay):
        dx = {'Songs': 77, 'Albums': 27}[button]
        title = {'Songs': SONG_FORM_ADD, 'Albums': 'Adding an Album Record'}[button]
        r.keys([r.at(dx, 26), 'alt+a'] + text_keys('Tq'), delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        if r.active() != title:
            return False, f'Alt+A after the click opened no form ({r.active()} active)'
        got = r.read_focus()
        return (True, '') if got == 'Tq' else (False, f'the form holds "{got}"')
    return Cell('list', f'toolbar-{button}', 'none', 'Alt+A+letters', run=run)


def file_dialog_cell(close, nxt):
    """The file dialog: Browse (Alt+B) on the Preferences' Logo page. Closed by Escape or its close box, the keys
    go back to Preferences: an Escape typed next closes it, and F4 and a name open the compilation wizard with
    that name, typed at once behind the closing key (ahead) or once all is quiet (after)."""
    def run(r, delay):
        r.slowly('F10')
        if not r.wait_active('Preferences', 5):
            return False, f'F10 opened no preferences ({r.active()} active)'
        r.pause(0.5)
        r.slowly('ctrl+shift+Tab')  # the last page, Logo
        r.pause(0.5)
        r.keys(['alt+b'], delay)
        if not r.wait_active('Choose a File', 5):
            return False, f'Alt+B opened no file dialog ({r.active()} active)'
        r.pause(0.5)
        closes = {'Escape': ['Escape'], 'close-box': ['alt+F4']}[close]
        send(r, closes, ['Escape', 'F4'] + text_keys('Nc'), nxt.endswith('after'), delay)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        ok, got = wizard_named(r, 'Nc')
        return (True, '') if ok else (False, f'Escape, F4 and "Nc": the focus holds "{got}" ({r.active()} active)')
    return Cell('file dialog', 'Alt+B', close, nxt, wms=('openbox',) if close == 'close-box' else ('openbox', 'none'),
                run=run)


def stopped_manager_cell():
    """The close box's key taken by a window manager that never gets to act on it (stopped): the letters typed
    behind it wait for it only until a key comes a second later, and then go, in order, to the form, which is
    still open; once the window manager goes on, it closes the form and the program goes on."""
    def run(r, delay):
        r.slowly('ctrl+s')
        r.pause(1)
        r.keys(['alt+a'] + text_keys('Ann Artist') + ['Tab'] + text_keys('Tq'), delay)
        if not r.wait_active(FRAME, 5, negate=True):
            return False, 'Alt+A opened no form'
        r.pause(0.3)
        manager = r.d.procs[-1]
        os.kill(manager.pid, signal.SIGSTOP)
        try:
            r.keys(['alt+F4', 'r', 'o'], delay)
            time.sleep(1.5)
            r.keys(['x'], delay)
            r.wait_quiet()
            got = r.read_focus()
        finally:
            os.kill(manager.pid, signal.SIGCONT)
        r.wait_quiet()
        if not r.running():
            return False, 'the program ended'
        reasons = []
        if got != 'Tqrox':
            reasons.append(f'the form title holds "{got}" while the window manager is stopped')
        if r.active() != FRAME:
            reasons.append(f'"{r.active()}" is active once the window manager has closed the form')
        if stored(r, 'tvpdata', "Title LIKE 'Tq%'"):
            reasons.append('the song closed by its close box was stored')
        return not reasons, '; '.join(reasons)
    return Cell('song form', 'Alt+A', 'close-box', 'manager-stopped', wms=('openbox',), run=run)


def cells():
    out = []
    for close in SONG_CLOSES:
        for nxt in SONG_NEXTS:
            out.append(song_cell('Alt+A', close, nxt))
    for open_ in ('Insert', 'Alt+C', 'Ctrl+Enter', 'double-click'):
        out.append(song_cell(open_, 'Alt+O', 'letters'))
    out.append(stopped_manager_cell())
    out += [category_refused('letters'), category_refused('F4'), song_station('letters'), song_station('F4')]
    for close in ('Alt+O', 'Enter', 'Escape'):
        for nxt in ('F4-burst', 'F4-ahead', 'F4-after', 'F6-after'):
            out.append(compilation_cell('F4', close, nxt))
    out.append(compilation_cell('menu', 'Alt+O', 'F4-after'))
    for close in ('Alt+O', 'Enter', 'Escape', 'close-box'):
        for nxt in ('F10-after', 'F4-after', 'F4-ahead'):
            out.append(preferences_cell('F10', close, nxt))
    out.append(preferences_cell('menu', 'Alt+O', 'F10-after'))
    for close in ('Escape', 'close-box'):
        for nxt in ('Escape+F4-ahead', 'Escape+F4-after'):
            out.append(file_dialog_cell(close, nxt))
    for close in ('Alt+R', 'Enter', 'Escape'):
        for nxt in ('F10-after', 'F4-after', 'F4-ahead'):
            out.append(about_cell(close, nxt))
    out.append(about_cell('Alt+R', 'F2-after'))
    for close in ('Enter', 'Escape', 'close-box'):
        for nxt in ('F4-after', 'F4-ahead'):
            out.append(delete_question('Delete', close, nxt))
    out.append(delete_question('Alt+D', 'Escape', 'F4-after'))
    out.append(delete_question('Delete', 'typed-ahead', 'Alt+O'))
    for close in ('Alt+Y', 'Alt+N', 'Enter', 'Escape', 'close-box'):
        out.append(artist_question(close))
    for close in ('close-box', 'Escape'):
        out.append(cascade_question(close))
    for close in ('Alt+F', 'Enter', 'Escape'):
        for nxt in ('F4-after', 'F4-ahead'):
            out.append(setup_cell(close, nxt))
    out.append(setup_cell('Alt+F', 'Ctrl+S-after'))
    out += [start_cell(), single_artist_again(), single_artist_burst(), multi_compilation('Alt+O'),
            multi_compilation('Enter'), toolbar_cell('Songs'), toolbar_cell('Albums')]
    return out


# ------------------------------------------------------------------------------------------ running

def run_cell(display, program, libdir, template, root, cell, speed, load, shots):
    work = tempfile.mkdtemp(dir=root)
    if cell.fresh:
        os.makedirs(os.path.join(work, 'home'))
        os.makedirs(os.path.join(work, 'catalogue'))
    else:
        shutil.copytree(os.path.join(template, 'home'), os.path.join(work, 'home'), symlinks=True)
        shutil.copytree(os.path.join(template, 'catalogue'), os.path.join(work, 'catalogue'), symlinks=True)
    r = Run(display, program, libdir, work, load)
    r.start()
    try:
        if cell.fresh:
            if not r.wait_active('Setup Wizard', 20):
                return False, f'no set-up wizard at the first start ({r.active()} active)'
        elif display.wm == 'none' and not cell.bare_start:
            if not r.focus_frame():
                return False, 'the frame did not come, or took no keys on a click'
        elif not cell.bare_start and not r.wait_active(FRAME, 20):
            return False, 'the frame did not come'
        elif cell.bare_start and not r.wait_visible(FRAME, 20):
            return False, 'the frame did not come'
        r.pause(1)
        try:
            ok, reason = cell.run(r, speed)
        except Exception as e:  # a harness fault is reported as such, never as the program's
            ok, reason = False, f'HARNESS: {e!r}'
        if shots and not ok:
            r.shot(os.path.join(shots, cell.name(speed, load, display.wm).replace('/', '_') + '.png'))
        return ok, reason
    finally:
        r.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('program')
    ap.add_argument('libdir', nargs='?', default='')
    ap.add_argument('--only', default='.')
    ap.add_argument('--jobs', type=int, default=1, help='displays per window manager')
    ap.add_argument('--first-display', type=int, default=81)
    ap.add_argument('--speeds', default='0 30 100')
    ap.add_argument('--busy-speeds', default='0 100', help='the speeds of the busy cells')
    ap.add_argument('--loads', default='quiet busy')
    ap.add_argument('--wms', default='openbox none')
    ap.add_argument('--out', default='key-matrix.tsv')
    ap.add_argument('--summary', default='')
    ap.add_argument('--shots', default='')
    a = ap.parse_args()
    missing = [t for t in ('Xvfb', 'openbox', 'xdotool', 'xclip', 'import', 'sqlite3') if not shutil.which(t)]
    if missing:
        raise SystemExit(f'missing {" ".join(missing)}: run scripts/install-deps.sh')
    program = os.path.realpath(a.program)
    libdir = os.path.realpath(a.libdir) if a.libdir else ''
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    root = tempfile.mkdtemp(prefix='key-matrix-')
    wms = a.wms.split()
    displays = []
    numbers = iter(range(a.first_display, a.first_display + 8))
    for j in range(a.jobs):
        for wm in wms:
            displays.append(Display(next(numbers), wm))
    busy = []
    results = []
    lock = threading.Lock()
    started = time.time()
    out = open(a.out, 'w')
    out.write('kind\topen\tclose\tnext\tspeed\tload\twm\tresult\treason\n')
    try:
        templates = {}
        for d in displays:
            d.start(root)
        def template(d):
            try:
                templates[d.number] = make_template(d, program, libdir, root)
            except BaseException as e:
                templates[d.number] = e
        threads = [threading.Thread(target=template, args=(d,)) for d in displays]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for t in templates.values():
            if isinstance(t, BaseException):
                raise t
        for load in a.loads.split():
            if load == 'busy':
                busy = [subprocess.Popen(['bash', '-c', 'while :; do :; done']) for _ in range(8)]
            todo = {wm: queue.Queue() for wm in wms}
            for cell in cells():
                for speed in (a.busy_speeds if load == 'busy' else a.speeds).split():
                    for wm in wms:
                        if wm in cell.wms and re.search(a.only, cell.name(speed, load, wm)):
                            todo[wm].put((cell, int(speed)))

            def worker(d):
                while True:
                    try:
                        cell, speed = todo[d.wm].get_nowait()
                    except queue.Empty:
                        return
                    t0 = time.time()
                    try:
                        ok, reason = run_cell(d, program, libdir, templates[d.number], root, cell, speed, load, a.shots)
                    except Exception as e:  # the harness's own fault, never counted as the program's
                        ok, reason = False, f'HARNESS: {e!r}'
                    line = [cell.kind, cell.open, cell.close, cell.next, str(speed), load, d.wm,
                            'PASS' if ok else 'FAIL', reason.replace('\t', ' ').replace('\n', ' ')]
                    with lock:
                        results.append(line)
                        out.write('\t'.join(line) + '\n')
                        out.flush()
                        print(f'{time.time() - started:6.0f}s {time.time() - t0:4.1f}s {"/".join(line[:7])}: '
                              f'{line[7]} {line[8]}', flush=True)

            threads = [threading.Thread(target=worker, args=(d,)) for d in displays]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            for p in busy:
                p.terminate()
            busy = []
    finally:
        for p in busy:
            p.terminate()
        for d in displays:
            d.stop()
        out.close()
        shutil.rmtree(root, ignore_errors=True)
    text = summary(results, time.time() - started)
    print(text)
    if a.summary:
        with open(a.summary, 'w') as f:
            f.write(text + '\n')


def summary(results, seconds):
    lines = [f'{len(results)} cells in {seconds / 60:.1f} min; '
             f'{sum(r[7] == "PASS" for r in results)} pass, {sum(r[7] == "FAIL" for r in results)} fail', '']
    cols = sorted({(r[6], r[5]) for r in results})
    head = f'{"kind / close":44}' + ''.join(f'{wm + " " + load:>16}' for wm, load in cols) + f'{"all":>10}'
    lines.append(head)
    for kc in sorted({(r[0], r[2]) for r in results}):
        row = f'{kc[0] + " / " + kc[1]:44}'
        for c in cols:
            got = [r for r in results if (r[0], r[2]) == kc and (r[6], r[5]) == c]
            row += f'{(str(sum(r[7] == "PASS" for r in got)) + "/" + str(len(got))) if got else "-":>16}'
        got = [r for r in results if (r[0], r[2]) == kc]
        row += f'{str(sum(r[7] == "PASS" for r in got)) + "/" + str(len(got)):>10}'
        lines.append(row)
    return '\n'.join(lines)


if __name__ == '__main__':
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()

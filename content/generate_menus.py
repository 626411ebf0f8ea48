#!/usr/bin/env python3
"""Writes the start menu scene and the interface's intro animations (JSON),
with the same interface pieces as the levels. Run from anywhere:
    python3 content/generate_menus.py
The files it writes are committed; edit here, then rerun.

PROJECT_URL is the project's web page: the menu shows a button opening it
only when it is set."""
import json
import os

from generate_levels import (CLICK, ROOT, button, comp, image, intro, label, load_button, music_objects,
                             obj, rect, screen_canvas, text)

PROJECT_URL = ""
PLAY_LEVEL = "Demo"


def slide_in(name, prop, start, end, seconds):
    """An intro clip moving one property of its own element from start to end."""
    return {"name": name, "wrapMode": "Once", "length": seconds,
            "curves": [{"path": "", "property": prop, "keys": [[0, start], [seconds, end]]}]}


def start_menu():
    at = "MenuCanvas/Buttons/"
    entries = [
        load_button(at + "ButtonPlay", "PLAY", (0, 0), "LoadLevel", PLAY_LEVEL),
        button("ButtonMusic", "MUSIC", (0, -70), [(at + "ButtonMusic", "ToggleMusic")],
               extra=[comp("KLVAudioControl"), comp("KLVPlaySound", sound=CLICK, playOnStart=False, playOnClick=True)]),
        button("ButtonSound", "SOUND", (0, -140), [(at + "ButtonSound", "ToggleSound")],
               extra=[comp("KLVAudioControl"), comp("KLVPlaySound", sound=CLICK, playOnStart=False, playOnClick=True)]),
    ]
    y = -210
    if PROJECT_URL:
        entries.append(load_button(at + "ButtonWebsite", "WEBSITE", (0, y), "LoadURL", urlName=PROJECT_URL))
        y -= 70
    entries.append(load_button(at + "ButtonQuit", "QUIT", (0, y), "Quit"))
    title = obj("Title", [rect(pos=(0, 200), size=(800, 90)), text("KELVANE", 72)] +
                intro("animations/title_intro.json"))
    canvas = screen_canvas("MenuCanvas", [
        obj("Background", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                           image("pictures/panel.png")]),
        title,
        label("Subtitle", "A RAIL SHOOTER", (0.5, 0.5), (0, 130), size=(600, 40), font=24),
        obj("Buttons", [rect(pos=(0, -20), size=(300, 400))], entries),
        label("Hint", "ARROWS OR D-PAD: CHOOSE    ENTER OR PAD A: PRESS", (0.5, 0), (0, 40), size=(800, 30),
              font=16),
    ], extra=[comp("KLVSelectButton", selectedButton=at + "ButtonPlay")])
    return {"objects": [
        # First, so the canvas's first selection finds it when it is shown.
        obj("EventSystem", [comp("EventSystem", firstSelected=at + "ButtonPlay")]),
        obj("SoundSource", [comp("AudioSource", playOnAwake=False)], tag="Sound"),
    ] + music_objects() + [
        obj("MenuCamera", [comp("Camera", fieldOfView=60)], tag="MainCamera"),
        canvas,
    ]}


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write("menus/start_menu.json", start_menu())
    write("animations/title_intro.json", slide_in("title_intro", "anchoredPosition.y", 420, 200, 0.6))
    write("animations/pause_intro.json", slide_in("pause_intro", "anchoredPosition.y", -500, 0, 0.35))


if __name__ == "__main__":
    main()

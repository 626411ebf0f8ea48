#!/usr/bin/env python3
"""Writes the demo levels and templates (scene JSON) from one description, so
the levels share their interface and targets. Run from anywhere:
    python3 content/generate_levels.py
The files it writes are committed; edit here, then rerun."""
import json
import os

ROOT = os.path.dirname(os.path.abspath(__file__))
EYE = 1.6  # height of the player's head above the ground


def comp(cls, **fields):
    c = {"class": cls}
    if fields:
        c["fields"] = fields
    return c


def obj(name, components=(), children=(), position=None, rotation=None, scale=None, active=None, tag=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 30), pivot=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def text(content, size=24, align="MiddleCenter", color=(1, 1, 1, 1)):
    return comp("Text", text=content, fontSize=size, alignment=align, color=list(color), raycastTarget=False)


def image(picture, color=(1, 1, 1, 1), raycast=False, **extra):
    return comp("Image", sprite=picture, color=list(color), raycastTarget=raycast, **extra)


def label(name, content, anchor, pos, size=(400, 40), font=24, align="MiddleCenter"):
    return obj(name, [rect(anchor, pos, size), text(content, font, align)])


def screen_canvas(name, children, order=0, active=None):
    return obj(name, [comp("Canvas", renderMode="ScreenSpace", sortingOrder=order), comp("RectTransform")],
               children, active=active)


# ---- interface ---------------------------------------------------------------

def game_canvas():
    health_icon = obj("Health", [rect(size=(32, 32))], [obj("HealthIcon", [rect(size=(32, 32)),
                                                                             image("pictures/health.png")])])
    ammo = obj("Ammo", [rect(size=(16, 32))], [obj("AmmoIcon", [rect(size=(16, 32)), image("pictures/ammo.png")])])
    reload = obj("ButtonReload", [rect((1, 0), (-110, 60), (160, 48)), image("pictures/panel.png", raycast=True),
                                  comp("Button")],
                 [obj("Text", [rect(size=(160, 48)), text("RELOAD", 22)])])
    interface = obj("PlayerInterface", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])], [
        obj("Crosshair", [rect(size=(48, 48)), image("pictures/crosshair.png")]),
        obj("HealthGrid", [rect((0, 1), (20, -20), (400, 32), pivot=(0, 1)),
                           comp("GridLayoutGroup", cellSize=[32, 32], spacing=[4, 0])], [health_icon]),
        obj("AmmoGrid", [rect((1, 0), (-20, 20), (300, 32), pivot=(1, 0)),
                         comp("GridLayoutGroup", cellSize=[16, 32], spacing=[4, 0], startCorner="LowerRight")], [ammo]),
        reload,
    ])
    return screen_canvas("GameCanvas", [
        label("TextScore", "0", (1, 1), (-120, -30), (200, 40), 32, "MiddleRight"),
        interface,
    ])


def pause_canvas():
    resume = obj("ButtonResume", [rect(pos=(0, -40), size=(220, 56)), image("pictures/panel.png", raycast=True),
                                  comp("Button", onClick=[{"target": "GameController", "operation": "Unpause"}])],
                 [obj("Text", [rect(size=(220, 56)), text("RESUME", 26)])])
    return screen_canvas("PauseCanvas", [obj("Base", [rect(size=(500, 300)), image("pictures/panel.png")], [
        label("Title", "PAUSED", (0.5, 0.5), (0, 80), font=40), resume])], order=10)


def end_canvas(name, title, with_score):
    stats = [label("TextAccuracy", "ACCURACY", (0.5, 0.5), (0, 60)),
             label("TextHealth", "HEALTH", (0.5, 0.5), (0, 20)),
             label("TextCompletion", "COMPLETION", (0.5, 0.5), (0, -20))]
    if with_score:
        stats.append(label("TextScore", "SCORE", (0.5, 0.5), (0, -70), font=32))
    base = [label("Title", title, (0.5, 0.5), (0, 160), font=48),
            obj("Stats", [rect(size=(500, 240))], stats)]
    if with_score:
        base.append(obj("RankIcon", [rect(pos=(0, -170), size=(64, 64)), image("pictures/rank_bronze.png")]))
    base.append(label("Hint", "SUBMIT TO PLAY AGAIN", (0.5, 0.5), (0, -230), font=18))
    return screen_canvas(name, [obj("Base", [rect(size=(640, 560)), image("pictures/panel.png")], base)], order=20)


# ---- the world ---------------------------------------------------------------

def target(name, position, bonus=100, health=10):
    """A shootable board: the bullseye doubles damage and bonus, the board
    takes the rest; a world-space health bar floats above it."""
    path = "Targets/" + name
    bar = obj("HealthBar", [comp("Canvas", renderMode="WorldSpace"),
                            comp("RectTransform", sizeDelta=[100, 12])],
              [obj("Empty", [comp("RectTransform", sizeDelta=[100, 12]), image("pictures/bar_empty.png")],
                   [obj("Full", [comp("RectTransform", sizeDelta=[100, 12]),
                                 image("pictures/bar_full.png", type="Filled", fillMethod="Horizontal",
                                       fillAmount=1)])])],
              position=[0, 0.9, 0], scale=[0.01, 0.01, 0.01])
    return obj(name, [
        comp("KLVDestroyable", health=health, bonus=bonus, healthBar=path + "/HealthBar",
             hitEffect={"template": "HitSpark"}, deathEffect={"template": "TargetBurst"},
             flashObject=path + "/Board",
             damageAreas=[
                 {"hitArea": path + "/Bullseye", "damageMultiplier": 2, "bonusMultiplier": 2},
                 {"hitArea": path + "/Board", "damageMultiplier": 1, "bonusMultiplier": 1},
             ]),
    ], [
        obj("Bullseye", [comp("BoxCollider", size=[0.4, 0.4, 0.1])], position=[0, 0, -0.1]),
        obj("Board", [comp("BoxCollider", size=[1.2, 1.2, 0.1]), comp("Renderer", mesh="cube")]),
        bar,
    ], position=list(position))


def waypoint(name, position, next_names, move_delay=0.0, rotation=(0, 0, 0), **extra):
    return obj(name, [comp("KLVWaypoint", nextWaypoint=["Route/" + n for n in next_names], moveDelay=move_delay,
                           lookAtEnemies=False, freeLook=0, **extra)],
               position=list(position), rotation=list(rotation))


def level(route, targets, with_arrows):
    controller = dict(playerObject="Player", currentWaypoint="Route/" + route[0]["name"], startDelay=1,
                      gameCanvas="GameCanvas", pauseCanvas="PauseCanvas", gameOverCanvas="GameOverCanvas",
                      victoryCanvas="VictoryCanvas", mainMenuLevelName="Demo",
                      gameEndRanks=[{"rankScore": 0, "rankIcon": "pictures/rank_bronze.png"},
                                    {"rankScore": 15000, "rankIcon": "pictures/rank_silver.png"},
                                    {"rankScore": 25000, "rankIcon": "pictures/rank_gold.png"}])
    if with_arrows:
        controller["waypointArrow"] = {"template": "BranchArrow"}
    start = route[0]["position"]
    return {"objects": [
        obj("GameController", [comp("KLVGameController", **controller)]),
        obj("SoundSource", [comp("AudioSource")], tag="Sound"),
        obj("Player", [comp("KLVPlayer", health=5, weapons=[{"template": "Pistol"}],
                            playerHead="Player/Head", soundHurt="sounds/hurt.wav", soundHit="sounds/hit.wav")],
            [obj("Head", [comp("Camera", fieldOfView=60)], tag="MainCamera")], position=list(start)),
        obj("Ground", [comp("BoxCollider", size=[200, 0.2, 200])], position=[0, -0.1, 0]),
        obj("Route", children=route),
        obj("Targets", children=targets),
        game_canvas(),
        pause_canvas(),
        end_canvas("GameOverCanvas", "GAME OVER", False),
        end_canvas("VictoryCanvas", "VICTORY", True),
        obj("EventSystem", [comp("EventSystem")]),
    ]}


def demo():
    """The full demo: a start, a range of three boards, a fork with arrows,
    two more boards on the left path, the finish."""
    route = [
        waypoint("Start", [0, EYE, 0], ["Range"], move_delay=0.5),
        waypoint("Range", [0, EYE, 10], ["Fork"], move_delay=5),
        waypoint("Fork", [0, EYE, 16], ["LeftPath", "RightPath"]),
        waypoint("LeftPath", [-6, EYE, 26], ["Finish"], move_delay=4),
        waypoint("RightPath", [6, EYE, 26], ["Finish"], move_delay=1),
        waypoint("Finish", [0, EYE, 40], []),
    ]
    targets = [target("Board1", [-3, EYE, 22]), target("Board2", [0, EYE, 22]), target("Board3", [3, EYE, 22]),
               target("Board4", [-9, EYE, 34]), target("Board5", [-4, EYE, 34])]
    return level(route, targets, True)


def shooting_range():
    """A straight route past three boards: the level of scripted checks (no
    fork, so input alone finishes it)."""
    route = [
        waypoint("Start", [0, EYE, 0], ["Range"], move_delay=0.5),
        waypoint("Range", [0, EYE, 10], ["Finish"], move_delay=4),
        waypoint("Finish", [0, EYE, 20], []),
    ]
    targets = [target("Board1", [-3, EYE, 20]), target("Board2", [0, EYE, 20]), target("Board3", [3, EYE, 20])]
    return level(route, targets, False)


def templates():
    pistol = {"objects": [obj("Pistol", [comp("KLVWeapon", damage=5, ammo=6, hitRange=60, fireRate=0.2,
                                               recoil=[1, 3], ammoIcon="pictures/ammo.png",
                                               soundShoot="sounds/shoot.wav", soundEmpty="sounds/empty.wav",
                                               soundReload="sounds/reload.wav", crosshair="pictures/crosshair.png")])]}
    arrow = {"objects": [obj("BranchArrow", [comp("KLVWaypointArrow", lookAtCamera=False)], [
        obj("Shaft", [comp("BoxCollider", size=[0.3, 0.3, 1.2]), comp("Renderer", mesh="cube")],
            position=[0, 0, 2]),
    ])]}
    spark = {"objects": [obj("HitSpark")]}
    burst = {"objects": [obj("TargetBurst", [])]}
    return {"Pistol": pistol, "BranchArrow": arrow, "HitSpark": spark, "TargetBurst": burst}


def write(path, doc):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write("levels/demo.json", demo())
    write("levels/shooting_range.json", shooting_range())
    for name, doc in templates().items():
        write("templates/%s.json" % name, doc)


if __name__ == "__main__":
    main()

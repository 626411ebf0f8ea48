#!/usr/bin/env python3
"""Writes the demo levels and templates (scene JSON) from one description, so
the levels share their interface and targets. Run from anywhere:
    python3 content/generate_levels.py
The files it writes are committed; edit here, then rerun."""
import json
import math
import os

ROOT = os.path.dirname(os.path.abspath(__file__))
EYE = 1.6  # height of the player's head above the ground
MAIN_MENU = "StartMenu"
MUSIC = "sounds/music.ogg"
CLICK = "sounds/click.wav"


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


def screen_canvas(name, children, order=0, active=None, extra=()):
    # Laid out at 1280 x 720 and scaled to the screen, halfway between
    # matching its width and its height, so it fits phones either way up.
    return obj(name, [comp("Canvas", renderMode="ScreenSpace", sortingOrder=order,
                           referenceResolution=[1280, 720], matchWidthOrHeight=0.5), comp("RectTransform")] +
               list(extra), children, active=active)


def button(name, caption, pos, on_click, size=(260, 56), font=26, extra=()):
    """A panel button with its caption in a child "Text"; on_click is a list
    of (target, operation) calls."""
    calls = [{"target": target, "operation": op} for target, op in on_click]
    return obj(name, [rect(pos=pos, size=size), image("pictures/panel.png", raycast=True),
                      comp("Button", onClick=calls)] + list(extra),
               [obj("Text", [rect(size=size), text(caption, font)])])


def load_button(path, caption, pos, request, level=None, delay=0.5, **kw):
    """A button whose click makes a KLVLoadLevel request (LoadLevel,
    RestartLevel, LoadURL or Quit) with the click sound as its loading sound."""
    fields = dict(loadDelay=delay, soundLoad=CLICK)
    if level is not None:
        fields["levelName"] = level
    fields.update(kw)
    return button(path.rsplit("/", 1)[-1], caption, pos, [(path, request)], extra=[comp("KLVLoadLevel", **fields)])


def intro(clip):
    """The components of an interface element with an intro animation."""
    return [comp("Animation", clip=clip, clips=[clip], playAutomatically=False),
            comp("KLVAnimateUI", introAnimation=clip)]


def music_objects():
    """The music object, carried across scene loads. Its audio control applies
    the stored switches before its audio source starts, so a music switched
    off starts silent rather than being turned down once playing."""
    return [obj("Music", [comp("KLVGlobalMusic"), comp("KLVAudioControl"),
                          comp("AudioSource", clip=MUSIC, loop=True)], tag="Music")]


# ---- animation clips ----------------------------------------------------------
# Clip files under content/animations/, written by main() beside the levels.

CLIPS = {}


def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [[round(t, 3), round(v, 3)] for t, v in keys]}


def clip_file(name, length, curves, events=(), wrap="Once"):
    """Registers a clip and returns its asset path."""
    clip = {"name": name, "wrapMode": wrap, "length": length, "curves": list(curves)}
    if events:
        clip["events"] = [{"time": t, "function": f} for t, f in events]
    CLIPS[name] = clip
    return "animations/%s.json" % name


def scale_curves(path, keys):
    return [curve(path, "localScale." + axis, keys) for axis in "xyz"]


# The ammunition icons' clips, played by the weapons on an icon's own
# player: a fired round fades to a dim outline and stays so; a reload (or a
# weapon chosen) shows each filled round again with a small pop.
AMMO_SPENT = clip_file("AmmoSpent", 0.12, [curve("", "color.a", [[0, 1], [0.12, 0.25]])])
AMMO_RELOAD = clip_file("AmmoReload", 0.2, [curve("", "color.a", [[0, 1]])] + scale_curves("", [[0, 0.6], [0.2, 1]]))
WEAPON_CLIPS = dict(ammoShootAnimation=AMMO_SPENT, ammoReloadAnimation=AMMO_RELOAD)


# ---- interface ---------------------------------------------------------------

def game_canvas():
    health_icon = obj("Health", [rect(size=(32, 32))], [obj("HealthIcon", [rect(size=(32, 32)),
                                                                             image("pictures/health.png")])])
    ammo = obj("Ammo", [rect(size=(16, 32))], [obj("AmmoIcon", [
        rect(size=(16, 32)), image("pictures/ammo.png"),
        comp("Animation", clips=[AMMO_SPENT, AMMO_RELOAD], playAutomatically=False)])])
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
        item_row(),
        obj("InventoryWeapons", [rect((1, 0), (-60, 90), (48, 48))],
            [obj("Icon", [rect(size=(24, 40)), image("pictures/ammo.png")])]),
    ])
    # The hurt picture: shown by a blow at a random place and faded out by
    # its default clip.
    hurt = obj("HurtEffect", [rect(size=(280, 280)), image("pictures/splash.png", (1, 1, 1, 0.85)),
                              comp("Animation", clip=clip_file("HurtFade", 0.6, [
                                  curve("", "color.a", [[0, 0.85], [0.6, 0]]),
                                  curve("", "active", [[0, 1], [0.6, 0]])]), playAutomatically=False)])
    # Shown at a wave waypoint with cover; flipped upside down behind it.
    hide = obj("ButtonHide", [rect((1, 0), (-110, 124), (160, 48)), image("pictures/panel.png", raycast=True),
                              comp("Button")],
               [obj("Text", [rect(size=(160, 48)), text("COVER", 22)])], active=False)
    return screen_canvas("GameCanvas", [
        label("TextScore", "0", (1, 1), (-120, -30), (200, 40), 32, "MiddleRight"),
        interface,
        hide,
        hurt,
    ])


def item_row():
    """The item slots at the bottom left: the selected item's icon (hidden
    until an item is collected), a button that selects the next item and
    shows the slot number, and one that uses the item."""
    def button(name, caption, operation, x):
        return obj(name, [rect((0, 0), (x, 52), (72, 40)), image("pictures/panel.png", raycast=True),
                          comp("Button", onClick=[{"target": "Player", "operation": operation}])],
                   [obj("Text", [rect(size=(72, 40)), text(caption, 20)])])
    return obj("InventoryItems", [rect((0, 0), (0, 0), (0, 0), pivot=(0, 0))], [
        obj("Frame", [rect((0, 0), (52, 52), (60, 60)), image("pictures/panel.png")]),
        obj("Icon", [rect((0, 0), (52, 52), (48, 48)), image("pictures/health.png")], active=False),
        button("ButtonNext", "-", "NextItem", 130),
        button("ButtonUse", "USE", "UseItem", 210),
    ])


def pause_canvas():
    base = "PauseCanvas/Base/"
    resume = button("ButtonResume", "RESUME", (0, 40), [("GameController", "Unpause")])
    restart = load_button(base + "ButtonRestart", "RESTART", (0, -30), "RestartLevel", delay=0.3)
    menu = load_button(base + "ButtonMainMenu", "MAIN MENU", (0, -100), "LoadLevel", MAIN_MENU, delay=0.3)
    hint = label("Hint", "ESC OR PAD START: RESUME", (0.5, 0.5), (0, -160), font=16)
    return screen_canvas("PauseCanvas", [obj("Base", [rect(size=(500, 380)), image("pictures/panel.png")] +
                                             intro("animations/pause_intro.json"), [
        label("Title", "PAUSED", (0.5, 0.5), (0, 130), font=40), resume, restart, menu, hint])], order=10,
        extra=[comp("KLVSelectButton", selectedButton=base + "ButtonResume")])


def end_canvas(name, title, with_score):
    stats = [label("TextAccuracy", "ACCURACY", (0.5, 0.5), (0, 60)),
             label("TextHealth", "HEALTH", (0.5, 0.5), (0, 20)),
             label("TextCompletion", "COMPLETION", (0.5, 0.5), (0, -20))]
    if with_score:
        stats.append(label("TextScore", "SCORE", (0.5, 0.5), (0, -70), font=32))
    base = [label("Title", title, (0.5, 0.5), (0, 200), font=48),
            obj("Stats", [rect(pos=(0, 40), size=(500, 240))], stats)]
    if with_score:
        base.append(obj("RankIcon", [rect(pos=(0, -130), size=(64, 64)), image("pictures/rank_bronze.png")]))
    at = name + "/Base/"
    base.append(load_button(at + "ButtonPlayAgain", "PLAY AGAIN", (-150, -210), "RestartLevel", delay=0.3))
    base.append(load_button(at + "ButtonMainMenu", "MAIN MENU", (150, -210), "LoadLevel", MAIN_MENU, delay=0.3))
    base.append(label("Hint", "ENTER OR PAD A: PLAY AGAIN    ESC OR PAD START: MAIN MENU", (0.5, 0.5), (0, -270),
                      size=(620, 30), font=16))
    return screen_canvas(name, [obj("Base", [rect(size=(680, 620)), image("pictures/panel.png")], base)], order=20,
                         extra=[comp("KLVSelectButton", selectedButton=at + "ButtonPlayAgain")])


# ---- the world ---------------------------------------------------------------

def target(name, position, bonus=100, health=10, styled=False, drops=(), drop_chance=0.5):
    """A shootable board: the bullseye doubles damage and bonus, the board
    takes the rest; a world-space health bar floats above it. A styled board
    (the demo's) is a thin cream panel with painted red rings, standing on a
    wooden post down to the ground; its colliders are the plain board's, and
    a trigger volume around the panel on the board's own object lets a blast
    find it (shots pass through triggers). A board may drop one of `drops`
    (templates) when it falls."""
    path = "Targets/" + name
    bar = obj("HealthBar", [comp("Canvas", renderMode="WorldSpace"),
                            comp("RectTransform", sizeDelta=[100, 12])],
              [obj("Empty", [comp("RectTransform", sizeDelta=[100, 12]), image("pictures/bar_empty.png")],
                   [obj("Full", [comp("RectTransform", sizeDelta=[100, 12]),
                                 image("pictures/bar_full.png", type="Filled", fillMethod="Horizontal",
                                       fillAmount=1)])])],
              position=[0, 0.9, 0], scale=[0.01, 0.01, 0.01])
    if styled:
        # The panel's scale makes its unit collider the plain board's 1.2 x 1.2 x 0.1.
        board = obj("Board", [comp("BoxCollider", size=[1, 1, 1]),
                              comp("Renderer", mesh="cube", material=material(BOARD))], scale=[1.2, 1.2, 0.1])
        post = position[1] - 0.6  # from the board's lower edge down to the ground
        paint = [disc("Ring", [0, 0, -0.062], 0.92, RED), disc("Inner", [0, 0, -0.072], 0.62, BOARD),
                 disc("Dot", [0, 0, -0.082], 0.3, RED),
                 obj("Post", [comp("Renderer", mesh="cylinder", material=material(WOOD_DARK))],
                     position=[0, -0.6 - post / 2, 0.1], scale=[0.12, post / 2, 0.12]),
                 obj("Foot", [comp("Renderer", mesh="cube", material=material(WOOD_DARK))],
                     position=[0, 0.05 - position[1], 0.1], scale=[0.7, 0.1, 0.5])]
    else:
        board = obj("Board", [comp("BoxCollider", size=[1.2, 1.2, 0.1]), comp("Renderer", mesh="cube")])
        paint = []
    drop_fields = {}
    if drops:
        drop_fields = dict(itemDrops=[{"template": d} for d in drops], dropChance=drop_chance)
    blast_volume = [comp("BoxCollider", size=[1.3, 1.3, 0.4], isTrigger=True)] if styled else []
    return obj(name, [
        comp("KLVDestroyable", health=health, bonus=bonus, healthBar=path + "/HealthBar",
             hitEffect={"template": "HitSpark"}, deathEffect={"template": "TargetBurst"},
             flashObject=path + "/Board",
             damageAreas=[
                 {"hitArea": path + "/Bullseye", "damageMultiplier": 2, "bonusMultiplier": 2},
                 {"hitArea": path + "/Board", "damageMultiplier": 1, "bonusMultiplier": 1},
             ], **drop_fields),
    ] + blast_volume, [
        obj("Bullseye", [comp("BoxCollider", size=[0.4, 0.4, 0.1])], position=[0, 0, -0.1]),
        board,
    ] + paint + [bar], position=list(position))


def waypoint(name, position, next_names, move_delay=0.0, rotation=(0, 0, 0), **extra):
    fields = dict(dict(nextWaypoint=["Route/" + n for n in next_names], moveDelay=move_delay, lookAtEnemies=False,
                       freeLook=0), **extra)
    return obj(name, [comp("KLVWaypoint", **fields)],
               position=list(position), rotation=list(rotation))


def pickup(name, position, fields, look, yaw=0):
    """A pickup waiting hidden for its waypoint, on a little stand: its box
    collider sits on its own object so the pick-up ray finds it."""
    return obj(name, [comp("KLVPickup", pickupEffect={"template": "PickupSparkle"}, **fields),
                      comp("BoxCollider", size=[0.6, 0.6, 0.6])], [look],
               position=list(position), rotation=[0, yaw, 0])


def health_pack_look():
    return obj("Look", children=[
        shape("Case", "cube", [0, 0, 0], [0.5, 0.36, 0.36], WHITE),
        shape("CrossBar", "cube", [0, 0, -0.19], [0.3, 0.09, 0.02], RED, glow=(0.3, 0.0, 0.0)),
        shape("CrossPost", "cube", [0, 0, -0.19], [0.09, 0.27, 0.02], RED, glow=(0.3, 0.0, 0.0)),
    ])


def grenade_box_look():
    return obj("Look", children=[
        shape("Crate", "cube", [0, -0.1, 0], [0.5, 0.2, 0.4], WOOD_DARK),
        shape("GrenadeA", "sphere", [-0.12, 0.08, 0], [0.18, 0.2, 0.18], GRENADE),
        shape("GrenadeB", "sphere", [0.12, 0.08, 0], [0.18, 0.2, 0.18], GRENADE),
    ])


def shotgun_look():
    return obj("Look", children=[
        shape("Barrel", "cylinder", [0.05, 0.05, 0], [0.07, 0.35, 0.07], STONE_DARK, rotation=[0, 0, 90]),
        shape("Stock", "cube", [-0.38, 0, 0], [0.3, 0.12, 0.08], WOOD),
        shape("Glow", "sphere", [0, 0, 0], [0.8, 0.5, 0.5], GOLD, glow=(0.3, 0.22, 0.0)),
    ])


# ---- enemies ------------------------------------------------------------------
# Drawn by generated models (content/generate_models.py) under Body/Look: the
# body turns toward the player, the model's skeleton or nodes are what the
# animator's clips move, and invisible colliders beside the model take the
# hits. Every enemy has the animator states "Idle", "Spawn", "Attack" and
# "Dead"; its attack clips call ExecuteAttack at the moment of release.

GHOUL = (0.36, 0.30, 0.46)  # the death burst's shards


def enemy_states(model, look_path, idle="Idle"):
    """The animator of an enemy drawn by a generated model (see
    content/generate_models.py): its states play the model's animations,
    posing the model's own object; the attack clip's release calls
    ExecuteAttack on the enemy (set in the model's .clips.json)."""
    def clip(name):
        return "models/%s.glb#%s" % (model, name)
    return comp("Animator", defaultState="Idle", root=look_path + "/Model", states=[
        {"name": "Idle", "clip": clip(idle), "fade": 0.2},
        {"name": "Spawn", "clip": clip("Spawn"), "next": "Idle"},
        {"name": "Attack", "clip": clip("Attack"), "next": "Idle", "fade": 0.1},
        {"name": "Dead", "clip": clip("Death"), "fade": 0.1}])


def health_bar(height):
    return obj("HealthBar", [comp("Canvas", renderMode="WorldSpace"), comp("RectTransform", sizeDelta=[100, 12])],
               [obj("Empty", [comp("RectTransform", sizeDelta=[100, 12]), image("pictures/bar_empty.png")],
                    [obj("Full", [comp("RectTransform", sizeDelta=[100, 12]),
                                  image("pictures/bar_full.png", type="Filled", fillMethod="Horizontal",
                                        fillAmount=1)])])],
               position=[0, height, 0], scale=[0.01, 0.01, 0.01])


def hit_box(name, position, collider):
    """An invisible collider the enemy's damage areas name (the model draws)."""
    return obj(name, [collider], position=[round(v, 3) for v in position])


def ghoul_look():
    """The hunched walker model, its walk as its idle; colliders on its
    torso and head."""
    return "walker", "Walk", [hit_box("Torso", [0, 1.05, 0], comp("BoxCollider", size=[0.6, 1.1, 0.5])),
                              hit_box("Head", [0, 1.85, 0.05], comp("SphereCollider", radius=0.25))]


def brute_look():
    """The broad brute model with the glowing ball in its right hand, where
    its throws start."""
    return "brute", "Idle", [hit_box("Torso", [0, 1.15, 0], comp("BoxCollider", size=[0.9, 1.2, 0.6])),
                             hit_box("Head", [0, 2.0, 0.05], comp("SphereCollider", radius=0.28)),
                             obj("Hand", children=[obj("Ball", position=[0, 0.4, 0.3])], position=[0.38, 0.9, 0.2])]


def wisp_look():
    """The flying drone model, its body a ball collider and its eye the head."""
    return "drone", "Fly", [hit_box("Torso", [0, 0, 0], comp("SphereCollider", radius=0.45)),
                            hit_box("Head", [0, -0.02, 0.36], comp("SphereCollider", radius=0.15))]


def enemy(name, position, look, attacks, health=10, bonus=200, bar_height=2.4, delay=(2, 4), movers=(),
          muzzles=(), spawned=False, yaw=0):
    """An enemy waiting hidden for its wave (unless `spawned`). Its head area
    doubles damage and bonus. `attacks` are (name, fields) of KLVAttackType
    components on children of "Attacks"."""
    path = "Enemies/" + name
    look_path = path + "/Body/Look"
    model, idle, parts = look()
    # The model's own renderer stands for all its parts: the hit flash on it
    # lights the whole model.
    parts = [obj("Model", [comp("Model", model="models/%s.glb" % model), comp("Renderer")])] + parts
    fields = dict(isSpawned=spawned, health=health, bonus=bonus, healthBar=path + "/HealthBar",
                  hitEffect={"template": "HitSpark"}, deathEffect={"template": "EnemyBurst"},
                  spawnEffect={"template": "SpawnSmoke"}, flashObject=look_path + "/Model",
                  enemyBody=path + "/Body", attackDelayRange=list(delay),
                  attackTypes=[path + "/Attacks/" + a for a, _ in attacks],
                  damageAreas=[{"hitArea": look_path + "/Head", "damageMultiplier": 2, "bonusMultiplier": 2},
                               {"hitArea": look_path + "/Torso", "damageMultiplier": 1, "bonusMultiplier": 1}])
    if muzzles:
        fields["muzzles"] = [look_path + "/" + m for m in muzzles]
    return obj(name, [comp("KLVEnemy", **fields), enemy_states(model, look_path, idle)] + list(movers), [
        obj("Body", children=[obj("Look", children=parts)]),
        health_bar(bar_height),
        obj("Attacks", children=[obj(a, [comp("KLVAttackType", **f)]) for a, f in attacks]),
    ], position=list(position), rotation=[0, yaw, 0])


def walker(name, position, points, **extra):
    """A ghoul that walks its path points and, when its delay is up, closes
    in on the player for a claw blow. Returns the enemy and the holder of its
    points, which stays where it is authored."""
    holder = name + "Path"
    path_points = [obj("Point%d" % i, position=list(p)) for i, p in enumerate(points)]
    movers = [comp("KLVEnemyPath", moveSpeed=1.6, moveDelayRange=[0.5, 1.5],
                   pathPoints=["Enemies/%s/Point%d" % (holder, i) for i in range(len(points))])]
    e = enemy(name, position, ghoul_look, [("Claw", dict(attackDamage=1, attackRange=3.0, attackSpeed=1.2))],
              movers=movers, **extra)
    return [e, obj(holder, children=path_points)]


def flier(name, position, box_size, diver=False, **extra):
    """A wisp flying about a box around where it appears: a diver swoops at
    the player for a blow, the others spit sparks from where they fly."""
    movers = [comp("KLVFlier", flyingAreaSize=list(box_size), moveSpeed=1.5, moveDelayRange=[1, 2])]
    if diver:
        attacks = [("Swoop", dict(attackDamage=1, attackRange=2.0, attackSpeed=1.0))]
    else:
        attacks = [("Spit", dict(projectile={"template": "Fireball"}, attackDamage=1, attackRange=0.5,
                                 hurtEffect="pictures/splash.png"))]
    return enemy(name, position, wisp_look, attacks, health=5, bonus=150, bar_height=0.7, movers=movers,
                 delay=(3, 5), muzzles=[] if diver else ["Torso"], **extra)


def thrower(name, position, **extra):
    """A brute that stays put and hurls glowing balls from its hand."""
    return enemy(name, position, brute_look,
                 [("Hurl", dict(projectile={"template": "ArcBall"}, attackDamage=1, attackRange=0.8,
                                hurtEffect="pictures/splash.png"))],
                 health=80, bonus=300, bar_height=2.6, muzzles=["Hand/Ball"], delay=(1, 2), **extra)


def level(route, targets, with_arrows, scenery=(), player_fields=None, pickups=(), enemies=()):
    controller = dict(playerObject="Player", currentWaypoint="Route/" + route[0]["name"], startDelay=1,
                      gameCanvas="GameCanvas", pauseCanvas="PauseCanvas", gameOverCanvas="GameOverCanvas",
                      victoryCanvas="VictoryCanvas", mainMenuLevelName=MAIN_MENU,
                      gameEndRanks=[{"rankScore": 0, "rankIcon": "pictures/rank_bronze.png"},
                                    {"rankScore": 15000, "rankIcon": "pictures/rank_silver.png"},
                                    {"rankScore": 25000, "rankIcon": "pictures/rank_gold.png"}])
    if with_arrows:
        controller["waypointArrow"] = {"template": "BranchArrow"}
    start = route[0]["position"]
    return {"objects": [
        obj("GameController", [comp("KLVGameController", **controller)]),
        obj("SoundSource", [comp("AudioSource")], tag="Sound"),
    ] + music_objects() + [
        obj("Player", [comp("KLVPlayer", **dict(dict(health=5, weapons=[{"template": "Pistol"}],
                                                     playerHead="Player/Head", soundHurt="sounds/hurt.wav",
                                                     soundHit="sounds/hit.wav"), **(player_fields or {})))],
            # The camera sits in the head, so the jolt of a blow turns it
            # without undoing where the head looks.
            # The pistol model is held low on the right, in view.
            [obj("Head", children=[obj("Camera", [comp("Camera", fieldOfView=60), comp("KLVCameraShake")],
                                       [obj("ViewWeapon", [comp("Model", model="models/pistol.glb")],
                                            position=[0.15, -0.13, 0.42], rotation=[-4, -3, 0],
                                            scale=[0.45, 0.45, 0.45])],
                                       tag="MainCamera")])], position=list(start)),
        obj("Ground", [comp("BoxCollider", size=[200, 0.2, 200]), marked()], position=[0, -0.1, 0]),
    ] + environment() + ([obj("Scenery", children=list(scenery))] if scenery else []) + [
        obj("Route", children=route),
        obj("Targets", children=targets),
    ] + ([obj("Pickups", children=list(pickups))] if pickups else []) + (
        [obj("Enemies", children=list(enemies))] if enemies else []) + [
        game_canvas(),
        pause_canvas(),
        end_canvas("GameOverCanvas", "GAME OVER", False),
        end_canvas("VictoryCanvas", "VICTORY", True),
        obj("EventSystem", [comp("EventSystem")]),
    ]}


def marked():
    """Makes a surface show a bullet hole where a shot strikes it."""
    return comp("KLVHittable", hitEffect={"template": "BulletHole"}, attachHitEffect=False)


def cover(name, spot, crate_offset, health=4, yaw=0):
    """Cover at a waypoint: the spot the player crouches at, with a crate in
    front of it toward the enemies. The crate has no collider: shots pass
    over it, and only enemy projectiles striking the hidden player wear it
    down until it breaks."""
    dx, dz = crate_offset
    return obj(name, [comp("KLVDestroyable", health=health, bonus=0, deathEffect={"template": "TargetBurst"})],
               [crate("Crate", dx, dz, y=-spot[1])], position=list(spot), rotation=[0, yaw, 0])


def environment():
    """A late-morning sun from behind the left shoulder, a blue sky with a
    pale horizon, and a light haze that swallows the far hills' detail."""
    haze = [0.74, 0.83, 0.92, 1]
    return [
        obj("Sun", [comp("Light", type="Directional", color=[1.0, 0.96, 0.88, 1], intensity=1.15, shadows=True)],
            rotation=[48, 35, 0]),
        obj("Sky", [comp("Sky", topColor=[0.30, 0.52, 0.86, 1], horizonColor=haze, groundColor=[0.42, 0.44, 0.38, 1],
                         sunColor=[1.0, 0.93, 0.75, 1], sunSize=3, ambientIntensity=0.9),
                    comp("Fog", color=haze, start=25, end=260)]),
    ]


# ---- scenery ------------------------------------------------------------------
# Static primitives with colours only: nothing here has a collider, so the
# scenery never stops a shot nor hides a target from the autoplay's aim.

GRASS = (0.44, 0.62, 0.33)
MEADOW = (0.52, 0.68, 0.36)
HILL = (0.36, 0.52, 0.33)
MOUNTAIN = (0.55, 0.60, 0.68)
STREET = (0.80, 0.72, 0.56)  # the shared street up to the fork
MARKET_LANE = (0.76, 0.50, 0.36)  # the left branch: warm brick
GARDEN_WALK = (0.66, 0.70, 0.74)  # the right branch: cool flagstones
PLAZA = (0.86, 0.83, 0.76)
STONE = (0.72, 0.69, 0.63)
STONE_DARK = (0.52, 0.50, 0.47)
PLASTER = (0.93, 0.86, 0.70)
OCHRE = (0.88, 0.66, 0.38)
PLASTER_BLUE = (0.76, 0.82, 0.88)
SLATE = (0.34, 0.38, 0.46)  # the backdrop behind the first boards
ROOF = (0.70, 0.34, 0.24)
ROOF_BLUE = (0.30, 0.40, 0.55)
WOOD = (0.66, 0.47, 0.27)
WOOD_DARK = (0.40, 0.27, 0.16)
HEDGE = (0.22, 0.45, 0.24)
LEAVES = (0.30, 0.55, 0.26)
WATER = (0.35, 0.62, 0.88)
BOARD = (0.96, 0.93, 0.84)
RED = (0.84, 0.16, 0.12)
WHITE = (0.95, 0.95, 0.93)
GOLD = (0.95, 0.75, 0.25)
GRENADE = (0.25, 0.42, 0.22)
GREEN_FLAG = (0.20, 0.62, 0.35)
BLUE_FLAG = (0.22, 0.42, 0.80)


def material(color, glow=None, texture=None, tiles=None):
    m = {"color": list(color)}
    if glow is not None:
        m["colors"] = [{"name": "_EmissionColor", "value": list(glow) + [1]}]
    if texture is not None:
        m["texture"] = "pictures/%s.png" % texture
        if tiles is not None:
            m["textureScale"] = [round(t, 2) for t in tiles]
    return m


def shape(name, mesh, position, scale, color, yaw=0, rotation=None, glow=None, texture=None, tiles=None):
    return obj(name, [comp("Renderer", mesh=mesh, material=material(color, glow, texture, tiles))],
               position=[round(v, 3) for v in position],
               rotation=rotation if rotation is not None else ([0, round(yaw, 2), 0] if yaw else None),
               scale=[round(v, 3) for v in scale])


def disc(name, position, diameter, color):
    """A flat round face toward −z (the way the route looks), 2 cm thick."""
    return shape(name, "cylinder", position, [diameter, 0.01, diameter], color, rotation=[90, 0, 0])


def box(name, x, z, size, color, y=0, yaw=0, glow=None):
    """A cube standing on height y (its lower face there)."""
    return shape(name, "cube", [x, y + size[1] / 2, z], size, color, yaw, glow=glow)


def column(name, x, z, radius, height, color, y=0):
    return shape(name, "cylinder", [x, y + height / 2, z], [2 * radius, height / 2, 2 * radius], color)


def ball(name, x, y, z, size, color, glow=None):
    return shape(name, "sphere", [x, y, z], size, color, glow=glow)


def lane(name, a, b, width, color, height=0.03):
    """A strip of paving from a to b (x, z) lying on the grass."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz) + width * 0.5  # the ends overlap the next strip
    return shape(name, "cube", [(a[0] + b[0]) / 2, height / 2, (a[1] + b[1]) / 2], [width, height, length], color,
                 math.degrees(math.atan2(dx, dz)), texture="paving", tiles=(width / 1.5, length / 1.5))


def building(name, x0, x1, z0, z1, height, wall, roof, ridge_along_x=True):
    """A block with a gable roof: the roof is a cube turned 45 degrees about
    the ridge, half sunk into the block."""
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    span = d if ridge_along_x else w
    side = span / math.sqrt(2) + 0.3
    roof_rotation = [45, 0, 0] if ridge_along_x else [0, 0, 45]
    # A hair shorter than the block, so its gable ends hide the roof's lower half.
    roof_scale = [w - 0.04, side, side] if ridge_along_x else [side, side, d - 0.04]
    return obj(name, children=[
        shape("Walls", "cube", [cx, height / 2, cz], [w, height, d], wall, texture="plaster",
              tiles=(max(w, d) / 2, height / 2)),
        shape("Roof", "cube", [cx, height, cz], roof_scale, roof, rotation=roof_rotation),
    ])


def windows(name, x0, x1, z, y0, rows, color, spacing=2.0, facing_z=True):
    """Dark window panes on a wall facing −z at depth z (or facing ±x at x=z)."""
    panes = []
    n = int((x1 - x0) // spacing)
    for r in range(rows):
        for i in range(n):
            u = x0 + spacing * (i + 0.5) + ((x1 - x0) - n * spacing) / 2
            y = y0 + r * 2.2
            pos = [u, y, z] if facing_z else [z, y, u]
            size = [0.9, 1.1, 0.06] if facing_z else [0.06, 1.1, 0.9]
            panes.append(shape("Pane%d_%d" % (r, i), "cube", pos, size, color))
    return obj(name, children=panes)


def prop(name, model, position, yaw=0, size=1.0):
    """A generated model (content/generate_models.py) standing on the ground."""
    return obj(name, [comp("Model", model="models/%s.glb" % model)], position=[round(v, 3) for v in position],
               rotation=[0, round(yaw, 2), 0] if yaw else None, scale=[size] * 3 if size != 1.0 else None)


def crate(name, x, z, size=1.0, y=0, yaw=0):
    return prop(name, "crate", [x, y, z], yaw, size)


def barrel(name, x, z):
    return prop(name, "barrel", [x, 0, z])


def tree(name, x, z, height=3.0, crown=2.6):
    return obj(name, children=[column("Trunk", x, z, 0.22, height, WOOD_DARK),
                               ball("Crown", x, height + crown * 0.3, z, [crown, crown * 0.9, crown], LEAVES),
                               ball("Crown2", x + crown * 0.25, height + crown * 0.05, z - crown * 0.2,
                                    [crown * 0.7] * 3, HEDGE)])


def pine(name, x, z, height=5.0):
    """A far tree: a trunk and a stack of squashed dark spheres."""
    return obj(name, children=[column("Trunk", x, z, 0.25, height * 0.4, WOOD_DARK)] + [
        ball("Layer%d" % i, x, height * (0.4 + 0.18 * i), z, [height * (0.5 - 0.1 * i)] * 2 + [height * (0.5 - 0.1 * i)],
             HEDGE) for i in range(3)])


def stall(name, x, z, awning, yaw=0):
    """A market stall: a counter, four poles and a striped awning."""
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))

    def at(u, v):  # local (u right, v forward) to world
        return x + u * c + v * s, z - u * s + v * c
    parts = [box("Counter", *at(0, 0), [2.4, 1.0, 1.0], WOOD, yaw=yaw)]
    for i, (u, v) in enumerate([(-1.2, -0.6), (1.2, -0.6), (-1.2, 0.6), (1.2, 0.6)]):
        px, pz = at(u, v)
        parts.append(column("Pole%d" % i, px, pz, 0.06, 2.3, WOOD_DARK))
    for i in range(4):
        px, pz = at(-0.9 + 0.6 * i, 0)
        parts.append(shape("Stripe%d" % i, "cube", [px, 2.35, pz], [0.6, 0.08, 1.6],
                           awning if i % 2 == 0 else WHITE, rotation=[-12, yaw, 0]))
    parts.append(box("Goods", *at(-0.5, 0), [0.5, 0.3, 0.5], GOLD, y=1.0, yaw=yaw + 15))
    parts.append(box("Goods2", *at(0.5, 0.1), [0.4, 0.35, 0.4], GREEN_FLAG, y=1.0, yaw=yaw - 10))
    return obj(name, children=parts)


def flag(name, x, z, color, height=5.0, yaw=0):
    return obj(name, children=[column("Pole", x, z, 0.07, height, STONE_DARK),
                               ball("Knob", x, height + 0.08, z, [0.2] * 3, GOLD),
                               shape("Cloth", "cube", [x + 0.7, height - 0.55, z], [1.3, 0.9, 0.04], color, yaw)])


def scenery():
    """The demo's little town. The route runs north (+z): a gate, the first
    courtyard with three boards against a dark slate hall, the fork in front
    of the hall, a warm market lane on the left (two boards among stalls and
    crates), a cool garden walk with pillars and a fountain on the right,
    and a stone plaza with a monument and flags at the finish."""
    land = [
        shape("Grass", "plane", [0, 0, 30], [30, 1, 30], GRASS, texture="grass", tiles=(75, 75)),
        shape("Meadow", "cylinder", [0, 0.005, 30], [70, 0.005, 70], MEADOW),
        ball("HillWest", -70, 0, 70, [70, 22, 60], HILL),
        ball("HillNorth", 15, 0, 130, [120, 30, 50], HILL),
        ball("HillEast", 80, 0, 60, [60, 18, 80], HILL),
        ball("Mountain", -30, 0, 190, [140, 70, 60], MOUNTAIN),
        ball("Mountain2", 70, 0, 200, [110, 50, 60], MOUNTAIN),
    ]
    far_trees = [pine("Pine%d" % i, x, z, h) for i, (x, z, h) in enumerate([
        (-24, 10, 6), (-27, 24, 7), (-23, 38, 5.5), (-28, 52, 7.5), (-20, 64, 6), (-8, 70, 7), (8, 72, 6.5),
        (22, 66, 7), (27, 50, 6), (25, 36, 7.5), (28, 20, 6), (24, 6, 5.5), (-34, 44, 8), (34, 30, 8)])]
    streets = [
        lane("Street", (0, -30), (0, 17), 4.5, STREET),
        lane("MarketLane", (0, 17), (-9, 28), 3.2, MARKET_LANE),
        lane("MarketLane2", (-9, 28), (0, 44), 3.2, MARKET_LANE),
        lane("GardenWalk", (0, 17), (9, 28), 3.2, GARDEN_WALK, height=0.035),
        lane("GardenWalk2", (9, 28), (0, 44), 3.2, GARDEN_WALK, height=0.035),
        shape("Plaza", "cylinder", [0, 0.04, 50], [18, 0.04, 18], PLAZA, texture="paving", tiles=(10, 10)),
    ]
    gate = obj("Gate", children=[
        box("PillarLeft", -3.4, 3, [1.2, 5.2, 1.2], STONE), box("PillarRight", 3.4, 3, [1.2, 5.2, 1.2], STONE),
        box("Lintel", 0, 3, [8.2, 0.9, 1.4], STONE_DARK, y=5.2),
        box("Crest", 0, 2.25, [1.6, 0.7, 0.1], GOLD, y=5.3),
        box("WallLeft", -12, 3, [16, 3.4, 0.8], STONE), box("WallRight", 12, 3, [16, 3.4, 0.8], STONE),
        box("TowerLeft", -20.5, 3, [2.4, 5, 2.4], STONE_DARK), box("TowerRight", 20.5, 3, [2.4, 5, 2.4], STONE_DARK),
        shape("BannerLeft", "cube", [-3.4, 3.6, 2.35], [0.9, 2.0, 0.05], RED),
        shape("BannerRight", "cube", [3.4, 3.6, 2.35], [0.9, 2.0, 0.05], RED),
        tree("OutsideTree1", -7.5, -1.0, 3.0, 2.8), tree("OutsideTree2", 9.0, 0.0, 3.4, 3.0),
        pine("OutsidePine", -15, -1.5, 6), box("Milestone", 3.2, -3.0, [0.5, 0.8, 0.3], STONE_DARK),
    ])
    courtyard = obj("Courtyard", children=[
        building("HouseLeft", -14, -6.5, 7, 15, 5, PLASTER, ROOF),
        windows("HouseLeftWindows", 7.5, 14.5, -6.45, 2.2, 2, SLATE, facing_z=False),
        building("HouseRight", 6.5, 13, 6, 13, 6, PLASTER_BLUE, ROOF_BLUE),
        windows("HouseRightWindows", 6.5, 12.5, 6.45, 2.4, 2, SLATE, facing_z=False),
        building("Hall", -3.6, 3.6, 24.5, 34, 7.5, SLATE, ROOF_BLUE, ridge_along_x=False),
        box("HallDoor", 0, 24.45, [1.8, 2.8, 0.1], WOOD_DARK),
        windows("HallWindows", -3.6, 3.6, 24.45, 6.1, 1, PLASTER, spacing=2.4),
        windows("HallWindowsWest", 25, 34, -3.65, 2.4, 2, PLASTER, spacing=2.4, facing_z=False),
        windows("HallWindowsEast", 25, 34, 3.65, 2.4, 2, PLASTER, spacing=2.4, facing_z=False),
        box("HallLintel", 0, 24.4, [7.6, 0.35, 0.25], STONE, y=5.2),
        box("HallTower", 0, 29, [2.6, 4, 2.6], STONE, y=7.5),
        shape("HallTowerCap", "cube", [0, 12.2, 29], [2.2, 2.2, 2.2], ROOF_BLUE, rotation=[45, 45, 0]),
        shape("Clock", "cylinder", [0, 9.8, 27.65], [1.4, 0.03, 1.4], WHITE, rotation=[90, 0, 0]),
        crate("Crate1", -4.6, 10.5, 1.0, yaw=12), crate("Crate2", -5.3, 11.8, 0.8, yaw=-8),
        crate("Crate3", -4.8, 10.7, 0.7, y=1.0, yaw=30),
        barrel("Barrel1", 4.8, 14.5), barrel("Barrel2", 5.5, 15.4),
        column("Well", 5.0, 19.5, 0.9, 0.9, STONE), column("WellWater", 5.0, 19.5, 0.75, 0.92, WATER),
        box("Bench", -5.2, 20, [0.6, 0.5, 2.2], WOOD),
    ])
    market = obj("Market", children=[
        building("ShopWest", -19, -13, 20, 30, 5.5, OCHRE, ROOF),
        windows("ShopWestWindows", 21, 29, -12.95, 2.2, 2, WOOD_DARK, facing_z=False),
        building("ShopNorth", -20, -7.5, 41.5, 47, 6, PLASTER, ROOF),
        windows("ShopNorthWindows", -19, -8.5, 41.45, 2.4, 2, WOOD_DARK),
        building("Tavern", -19, -13.5, 31.5, 39, 4.5, OCHRE, ROOF, ridge_along_x=False),
        windows("TavernWindows", 32, 38.5, -13.45, 2.2, 1, PLASTER, spacing=2.2, facing_z=False),
        box("TavernDoor", -13.45, 35.2, [0.1, 2.3, 1.3], WOOD_DARK),
        shape("TavernSign", "cube", [-13.0, 3.0, 33.2], [0.06, 0.7, 0.9], RED),
        stall("StallRed", -13.2, 26, RED, yaw=90), stall("StallBlue", -4.6, 33.5, BLUE_FLAG, yaw=-70),
        crate("Crate4", -11.5, 38.8, 1.0, yaw=5), crate("Crate5", -10.4, 39.2, 0.9, yaw=-20),
        crate("Crate6", -11.0, 38.9, 0.8, y=1.0, yaw=15), crate("Crate7", -7.6, 21.4, 0.9, yaw=25),
        barrel("Barrel3", -6.2, 40.0), barrel("Barrel4", -12.6, 33.0), barrel("Barrel5", -6.9, 35.4),
    ])
    garden = obj("Garden", children=[
        box("HedgeEast", 15.5, 30, [1.2, 1.3, 20], HEDGE),
        box("HedgeNorth", 11.5, 41.5, [8, 1.3, 1.2], HEDGE),
        box("HedgeWest", 4.6, 23, [1.0, 1.0, 4.0], HEDGE, yaw=-40),
    ] + [obj("Pillar%d" % i, children=[
        column("Shaft", 13.2, z, 0.38, 3.6, WHITE),
        box("Base", 13.2, z, [1.0, 0.3, 1.0], STONE),
        box("Capital", 13.2, z, [1.0, 0.3, 1.0], STONE, y=3.6)]) for i, z in enumerate([20, 24, 28, 32, 36])] + [
        box("Architrave", 13.2, 28, [1.2, 0.5, 17.2], STONE, y=3.9),
        column("FountainBasin", 11.0, 36.0, 2.0, 0.7, STONE),
        column("FountainWater", 11.0, 36.0, 1.8, 0.72, WATER),
        column("FountainColumn", 11.0, 36.0, 0.25, 1.9, STONE),
        column("FountainBowl", 11.0, 36.0, 0.8, 0.2, STONE, y=1.9),
        ball("FountainSpray", 11.0, 2.25, 36.0, [0.9, 0.6, 0.9], WATER, glow=(0.1, 0.15, 0.2)),
        tree("Tree1", 17.5, 24, 3.2, 3.0), tree("Tree2", 17.8, 38, 3.5, 3.2), tree("Tree3", 6.5, 39.5, 2.8, 2.4),
        tree("Tree4", 9.5, 19.5, 2.6, 2.4),
    ])
    plaza = obj("Finish", children=[
        box("PlinthLow", 0, 56, [5, 0.5, 5], STONE), box("PlinthHigh", 0, 56, [3.4, 0.6, 3.4], STONE_DARK, y=0.5),
        box("Obelisk", 0, 56, [1.3, 7, 1.3], WHITE, y=1.1),
        shape("ObeliskTip", "cube", [0, 8.1, 56], [0.95, 0.95, 0.95], GOLD, rotation=[45, 45, 0],
              glow=(0.25, 0.18, 0.0)),
        # The finish arch: both branches pass under it on the way to the plaza.
        box("ArchLeft", -3.8, 41, [0.9, 4.6, 0.9], STONE), box("ArchRight", 3.8, 41, [0.9, 4.6, 0.9], STONE),
        box("ArchBeam", 0, 41, [8.6, 0.7, 1.0], STONE_DARK, y=4.6),
        box("ArchBanner", 0, 40.45, [5.5, 0.9, 0.08], GREEN_FLAG, y=3.55),
        box("ArchBannerStripe", 0, 40.4, [5.5, 0.15, 0.08], GOLD, y=3.55),
        flag("FlagWest", -6.5, 53, RED), flag("FlagEast", 6.5, 53, BLUE_FLAG),
        flag("FlagWest2", -8.5, 47, GREEN_FLAG, 4.2), flag("FlagEast2", 8.5, 47, GOLD, 4.2),
        building("TownHall", -9, 9, 62, 70, 8, PLASTER, ROOF),
        windows("TownHallWindows", -8, 8, 61.95, 2.6, 2, SLATE, spacing=2.4),
        box("TownHallDoor", 0, 61.9, [2.2, 3.2, 0.1], WOOD_DARK),
        column("LampWest", -5, 50, 0.1, 3.0, STONE_DARK), ball("LampWestLight", -5, 3.15, 50, [0.45] * 3, GOLD,
                                                                glow=(0.5, 0.4, 0.15)),
        column("LampEast", 5, 50, 0.1, 3.0, STONE_DARK), ball("LampEastLight", 5, 3.15, 50, [0.45] * 3, GOLD,
                                                              glow=(0.5, 0.4, 0.15)),
    ])
    return [obj("Land", children=land + far_trees), obj("Streets", children=streets), gate, courtyard, market,
            garden, plaza]


def demo():
    """The full demo: through the town gate into a courtyard where three
    boards stand against a dark hall; at the fork in front of the hall the
    arrows offer the market lane on the left (two more boards among stalls
    and crates) or the garden walk on the right (pillars and a fountain);
    both meet again on the finish plaza before the monument."""
    route = [
        waypoint("Start", [0, EYE, -4], ["Range"], move_delay=0.5, moveSpeed=6),
        waypoint("Range", [0, EYE, 12], ["Fork"], move_delay=7, moveSpeed=5,
                 pickups=["Pickups/HealthPack", "Pickups/GrenadeBox2", "Pickups/ShotgunCrate"],
                 enemies=[{"enemy": "Enemies/Ghoul1", "spawnDelay": 1.5},
                          {"enemy": "Enemies/Brute", "spawnDelay": 0.5},
                          {"enemy": "Enemies/Ghoul2", "spawnDelay": 3}],
                 lookAtEnemies=True, removeEnemiesDelay=0, hidingObject="Scenery/RangeCover"),
        waypoint("Fork", [0, EYE, 17], ["LeftPath", "RightPath"], moveSpeed=6, turnSpeed=40),
        waypoint("LeftPath", [-9, EYE, 28], ["Finish"], move_delay=4, rotation=(0, -22, 0), moveSpeed=6,
                 turnSpeed=30, lookAtEnemies=True, removeEnemiesDelay=0, hidingObject="Scenery/LeftCover",
                 specialFunctions=[SLOW_MOTION],
                 enemies=[{"enemy": "Enemies/WispLeft1", "spawnDelay": 0.3},
                          {"enemy": "Enemies/WispLeft2", "spawnDelay": 1.2},
                          {"enemy": "Enemies/DiverLeft", "spawnDelay": 2.5}]),
        waypoint("RightPath", [9, EYE, 28], ["Finish"], move_delay=1, rotation=(0, 28, 0), moveSpeed=6,
                 turnSpeed=30, lookAtEnemies=True, removeEnemiesDelay=0, specialFunctions=[SLOW_MOTION],
                 enemies=[{"enemy": "Enemies/WispRight1", "spawnDelay": 0.3},
                          {"enemy": "Enemies/DiverRight", "spawnDelay": 1.5}]),
        waypoint("Finish", [0, EYE, 44], []),
    ]
    targets = [target("Board1", [-2.8, EYE, 23], styled=True, drops=["HealthPackDrop"]),
               target("Board2", [0, 2.3, 23.4], styled=True),
               target("Board3", [2.8, EYE, 23], styled=True, drops=["GrenadeBoxDrop"]),
               target("Board4", [-12.6, EYE, 36.5], styled=True, drops=["HealthPackDrop", "GrenadeBoxDrop"]),
               target("Board5", [-8.4, 2.1, 38.6], styled=True)]
    # Shown on reaching the range, on crates in front of the boards.
    # A grenade box waits by the road from the start, in time for the first
    # boards; the rest are shown on reaching the range, in front of the boards.
    pickups = [pickup("GrenadeBox", [1.4, 0.9, 2.5], dict(GRENADE_BOX, isSpawned=True), grenade_box_look(),
                      yaw=-20),
               pickup("HealthPack", [-1.6, 0.9, 17.5], HEALTH_PACK, health_pack_look(), yaw=12),
               pickup("GrenadeBox2", [1.6, 0.9, 17.5], GRENADE_BOX, grenade_box_look(), yaw=-12),
               pickup("ShotgunCrate", [0, 0.7, 18.5], SHOTGUN_CRATE, shotgun_look())]
    scenery_ = scenery() + [box("GrenadeBoxStand", 1.4, 2.5, [0.8, 0.6, 0.8], WOOD),
                            box("HealthPackStand", -1.6, 17.5, [0.8, 0.6, 0.8], WOOD),
                            box("GrenadeBox2Stand", 1.6, 17.5, [0.8, 0.6, 0.8], WOOD),
                            box("ShotgunStand", 0, 18.5, [1.2, 0.4, 0.6], WOOD),
                            # The hall's front wall, behind the first boards, shows bullet holes.
                            obj("HallWall", [comp("BoxCollider", size=[7.2, 7.5, 0.2]), marked()],
                                position=[0, 3.75, 24.6]),
                            # Crouched beside the range, behind a crate; on the market lane
                            # behind one by the wall.
                            cover("RangeCover", [1.4, 0.8, 12.2], (0, 0.8)),
                            cover("LeftCover", [-10.2, 0.8, 27.6], (0.2, 0.8), yaw=-22),
                            # Started by a branch waypoint's call: the wisps arrive in slow motion.
                            obj("SlowMotion", [comp("KLVSlowMotion", playOnEnabled=False, targetSpeed=0.4,
                                                    endTime=1.5)])]
    # The waves: two ghouls walking the courtyard and a brute by the hall at
    # the range; wisps over each branch, one of them diving at the player.
    enemies = (walker("Ghoul1", [-4.5, 0, 21], [[-4.5, 0, 21], [-2.5, 0, 18.5], [-4.8, 0, 17]])
               + walker("Ghoul2", [4.5, 0, 21], [[4.5, 0, 21], [2.6, 0, 19], [4.6, 0, 17.2]])
               + [thrower("Brute", [-1.2, 0, 21.8], yaw=180),
                  flier("WispLeft1", [-11.5, 2.8, 34.5], [3, 1.5, 2]),
                  flier("WispLeft2", [-7.5, 3.4, 35.5], [3, 1.5, 2]),
                  flier("DiverLeft", [-9.5, 4.2, 37], [2, 1, 2], diver=True),
                  flier("WispRight1", [11, 2.8, 34.5], [3, 1.5, 2]),
                  flier("DiverRight", [8.5, 4, 36.5], [2, 1, 2], diver=True)])
    player = dict(weapons=[{"template": "Pistol"}, {"template": "Shotgun"}], items=[None, None, None])
    return level(route, targets, True, scenery_, player, pickups, enemies)


# The call a branch waypoint makes on arrival.
SLOW_MOTION = {"target": "Scenery/SlowMotion", "operation": "StartSlowMotion"}

# What the demo's pickups hold.
HEALTH_PACK = dict(healthPickup=2, itemIcon="pictures/health.png", bonus=50)
GRENADE_BOX = dict(throwablePickup={"template": "Grenade"}, itemIcon="pictures/grenade.png", bonus=50)
SHOTGUN_CRATE = dict(weaponPickup={"template": "Shotgun"}, bonus=100)


def shooting_range():
    """A straight route toward three boards: the level of scripted checks (no
    fork, so input alone finishes it). The route ends a few steps short of
    the boards, on a paved strip across a field of grass."""
    route = [
        waypoint("Start", [0, EYE, 0], ["Range"], move_delay=0.5),
        waypoint("Range", [0, EYE, 10], ["Finish"], move_delay=4),
        waypoint("Finish", [0, EYE, 16], []),
    ]
    targets = [target("Board1", [-3, EYE, 20]), target("Board2", [0, EYE, 20]), target("Board3", [3, EYE, 20])]
    ground = [shape("Grass", "plane", [0, 0, 10], [20, 1, 20], GRASS, texture="grass", tiles=(50, 50)),
              lane("Lane", (0, -4), (0, 22), 3, STREET)]
    return level(route, targets, False, ground)


def templates():
    pistol = {"objects": [obj("Pistol", [comp("KLVWeapon", damage=5, ammo=6, hitRange=60, fireRate=0.2,
                                               recoil=[1, 3], ammoIcon="pictures/ammo.png",
                                               soundShoot="sounds/shoot.wav", soundEmpty="sounds/empty.wav",
                                               soundReload="sounds/reload.wav", crosshair="pictures/crosshair.png",
                                               **WEAPON_CLIPS)])]}
    # The branch arrow: a flat glowing yellow shaft with a chevron head on a
    # sign below eye height, tipped up toward the camera so its shape reads.
    # The shaft's scale turns its collider into the 0.3 x 0.3 x 1.2 box the
    # arrow is picked by.
    arrow_look = material((1.0, 0.82, 0.15), glow=(0.45, 0.32, 0.0))
    tip, wing = 1.0, 0.9

    def barb(side):  # one half of the head, from the tip back and out to one side
        yaw = 38 * side
        dx, dz = math.sin(math.radians(yaw)) * wing / 2, math.cos(math.radians(yaw)) * wing / 2
        return obj("Barb" + ("Left" if side > 0 else "Right"),
                   [comp("Renderer", mesh="cube", material=arrow_look)],
                   position=[round(-dx, 3), 0, round(tip - dz, 3)], rotation=[0, yaw, 0],
                   scale=[0.26, 0.12, wing])
    # The pick-up ray chooses an arrow only when it strikes the arrow's own
    # object, so the collider sits on the root, around the sign.
    arrow = {"objects": [obj("BranchArrow", [comp("KLVWaypointArrow", lookAtCamera=False),
                                             comp("BoxCollider", center=[0, -0.75, 3.0], size=[0.4, 0.4, 1.2])], [
        obj("Sign", children=[
            obj("Shaft", [comp("Renderer", mesh="cube", material=arrow_look)], scale=[0.3, 0.12, 1.2]),
            barb(1), barb(-1),
        ], position=[0, -0.75, 3.0], rotation=[-35, 0, 0]),
    ])]}
    shotgun = {"objects": [obj("Shotgun", [comp("KLVWeapon", damage=3, ammo=4, hitRange=40, fireRate=0.6,
                                                 pelletsPerShot=6, shotSpread=0.08, recoil=[2, 6],
                                                 ammoIcon="pictures/shell.png", soundShoot="sounds/shoot.wav",
                                                 soundEmpty="sounds/empty.wav", soundReload="sounds/reload.wav",
                                                 crosshair="pictures/crosshair.png", **WEAPON_CLIPS)])]}
    # A grenade: thrown forward and up from the player (in world axes: the
    # demo's route looks along +z), it rolls to a stop and blows up.
    grenade = {"objects": [obj("Grenade", [
        comp("SphereCollider", radius=0.12), comp("RigidBody", mass=1, drag=0.2, angularDrag=2),
        comp("KLVThrow", throwPower=[0, 350, 800]), comp("KLVFuse", fuseTime=1.6, explosion={"template": "Blast"}),
    ], [shape("Body", "sphere", [0, 0, 0], [0.24, 0.28, 0.24], GRENADE)])]}
    # The blast: a trigger ball that takes 10 health from every destroyable
    # inside, shown as a short orange glow, gone after a moment.
    blast = {"objects": [obj("Blast", [
        comp("SphereCollider", radius=4, isTrigger=True), comp("KLVAreaOfEffect", damage=10),
        comp("KLVFuse", fuseTime=0.4),
    ], [shape("Flash", "sphere", [0, 0, 0], [3, 3, 3], (1.0, 0.55, 0.15), glow=(1.0, 0.45, 0.05))])]}
    sparkle = {"objects": [obj("PickupSparkle", [comp("KLVFuse", fuseTime=0.3)],
                               [shape("Glow", "sphere", [0, 0, 0], [0.5, 0.5, 0.5], GOLD, glow=(0.6, 0.5, 0.1))])]}
    # Dropped by boards: shown where the board stood, facing the camera.
    health_drop = {"objects": [pickup("HealthPackDrop", [0, 0, 0], dict(HEALTH_PACK, lookAtCamera=True),
                                      health_pack_look())]}
    grenade_drop = {"objects": [pickup("GrenadeBoxDrop", [0, 0, 0], dict(GRENADE_BOX, lookAtCamera=True),
                                       grenade_box_look())]}
    # An enemy's death: shards of its colour fly apart and shrink away, then
    # the effect hides itself (a revived enemy's next death shows it again).
    shards = [shape("Shard%d" % i, "cube", [0, 1.0, 0], [0.25, 0.25, 0.25], GHOUL, glow=(0.3, 0.1, 0.3))
              for i in range(6)]
    spread = [(-1, 0.6, 0), (1, 0.8, 0), (0, 1.2, 0.6), (0, 0.4, -1), (-0.7, 1.4, 0.7), (0.7, 0.2, -0.7)]
    burst_curves = [curve("", "active", [[0, 1], [0.8, 0]])]
    for i, (dx, dy, dz) in enumerate(spread):
        shard = "Shard%d" % i
        burst_curves += [curve(shard, "localPosition.x", [[0, 0], [0.8, dx]]),
                         curve(shard, "localPosition.y", [[0, 1.0], [0.8, 1.0 + dy]]),
                         curve(shard, "localPosition.z", [[0, 0], [0.8, dz]])]
        burst_curves += scale_curves(shard, [[0, 0.25], [0.8, 0.02]])
    enemy_burst = {"objects": [obj("EnemyBurst", [comp("Animator", states=[
        {"name": "Dead", "clip": clip_file("EnemyBurstDead", 0.8, burst_curves)}])], shards)]}
    spawn_smoke = {"objects": [obj("SpawnSmoke", [comp("KLVFuse", fuseTime=0.5)],
                                   [shape("Puff", "sphere", [0, 0.8, 0], [1.4, 1.6, 1.4], (0.55, 0.5, 0.6),
                                          glow=(0.25, 0.2, 0.3))])]}
    # An enemy's thrown ball: it carries the attack's damage and hurt
    # picture, and burns out after a moment.
    fireball = {"objects": [obj("Fireball", [comp("KLVProjectile", speedRange=[8, 10]),
                                             comp("KLVRemoveAfterTime", removeAfterTime=4)],
                                [shape("Glow", "sphere", [0, 0, 0], [0.3, 0.3, 0.3], GOLD,
                                       glow=(1.0, 0.45, 0.05))])]}
    # Hurled up and falling back in an arc: about a second to cover ten units
    # at the speed, which is how long the upward throw takes to come down.
    arc_ball = {"objects": [obj("ArcBall", [comp("KLVProjectile", speedRange=[10, 10], throwUpwards=4.9,
                                                 gravityModifier=1),
                                            comp("KLVRemoveAfterTime", removeAfterTime=4)],
                                [shape("Glow", "sphere", [0, 0, 0], [0.36, 0.36, 0.36], GOLD,
                                       glow=(1.0, 0.3, 0.05))])]}
    # A scorch where a shot strikes a wall or the ground: the decal lies in
    # the surface (its forward along the surface's normal), rolls and sizes
    # itself, shrinks away after a while and its clone goes soon after.
    bullet_hole = {"objects": [obj("BulletHole", [comp("KLVRemoveAfterTime", removeAfterTime=10)], [
        obj("Decal", [comp("KLVBulletHole", scaleOutDelay=6, scaleOutSpeed=3),
                      comp("Renderer", mesh="cube", material=material((0.08, 0.07, 0.06)))],
            position=[0, 0, 0.006], scale=[0.11, 0.11, 0.01])])]}
    # A hit throws a spray of hot sparks that fall away; a kill bursts into
    # bigger sparks with a puff of smoke. Both remove themselves when done.
    spark = {"objects": [obj("HitSpark", [comp(
        "ParticleSystem", duration=0.1, bursts=[{"time": 0, "count": 18}], startLifetime=[0.2, 0.45],
        startSpeed=[2.5, 6], startSize=0.09, endSize=0.02, startColor=[1.0, 0.85, 0.4, 1],
        endColor=[1.0, 0.35, 0.1, 0], gravityModifier=1.2, coneAngle=70, blending="Additive",
        stopAction="Destroy")])]}
    burst = {"objects": [obj("TargetBurst", [comp(
        "ParticleSystem", duration=1.3, bursts=[{"time": 0, "count": 60}], startLifetime=[0.4, 0.9],
        startSpeed=[3, 9], startSize=0.16, endSize=0.03, startColor=[1.0, 0.9, 0.5, 1],
        endColor=[1.0, 0.3, 0.05, 0], gravityModifier=1.0, blending="Additive", stopAction="Destroy")], [
        obj("Smoke", [comp("ParticleSystem", duration=0.2, bursts=[{"time": 0, "count": 14}],
                           startLifetime=[0.7, 1.2], startSpeed=[0.4, 1.4], startSize=0.5, endSize=1.6,
                           startColor=[0.55, 0.52, 0.5, 0.6], endColor=[0.7, 0.68, 0.66, 0],
                           gravityModifier=-0.05, radius=0.3, blending="Alpha")])])]}
    return {"Pistol": pistol, "Shotgun": shotgun, "BranchArrow": arrow, "HitSpark": spark, "TargetBurst": burst,
            "Grenade": grenade, "Blast": blast, "PickupSparkle": sparkle, "HealthPackDrop": health_drop,
            "GrenadeBoxDrop": grenade_drop, "EnemyBurst": enemy_burst, "SpawnSmoke": spawn_smoke,
            "Fireball": fireball, "ArcBall": arc_ball, "BulletHole": bullet_hole}


def write(path, doc):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write("levels/demo.json", demo())
    write("levels/shooting_range.json", shooting_range())
    for name, doc in templates().items():
        write("templates/%s.json" % name, doc)
    os.makedirs(os.path.join(ROOT, "animations"), exist_ok=True)
    for name, clip in CLIPS.items():
        write("animations/%s.json" % name, clip)


if __name__ == "__main__":
    main()

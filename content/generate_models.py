#!/usr/bin/env python3
"""Writes the demo's models as binary glTF 2.0 files (content/models/*.glb)
from boxes, with the clip settings beside them (*.clips.json: wrap modes and
the events that call game operations). Standard library only. Run from
anywhere:
    python3 content/generate_models.py
The files it writes are committed; rerunning gives the same bytes.

Models, in glTF's axes (+Y up, facing +Z):
  walker.glb   a hunched ghoul on a skeleton of 10 joints, one skinned mesh
               (body and glowing eyes as two primitives); animations Idle,
               Walk, Attack, Hit, Death, Spawn
  brute.glb    the same skeleton, broad and heavy, a glowing ball in its
               right hand; the same animations, Attack a throw
  drone.glb    a flying body with four rotors, animated by its nodes (no
               skin); Fly, Attack, Hit, Death, Spawn
  pistol.glb   a weapon held in view (static)
  crate.glb, barrel.glb, lamp.glb, fence.glb   props (static)
"""
import json
import math
import os
import struct

ROOT = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(ROOT, "models")


# ---- quaternions (x, y, z, w) ---------------------------------------------------

def quat(axis, degrees):
    x, y, z = axis
    n = math.sqrt(x * x + y * y + z * z)
    s = math.sin(math.radians(degrees) / 2) / n
    return (x * s, y * s, z * s, math.cos(math.radians(degrees) / 2))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


IDENTITY = (0.0, 0.0, 0.0, 1.0)


# ---- the file -------------------------------------------------------------------

class Gltf:
    """Accessors over one binary buffer, and the JSON that names them."""

    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "Kelvane generate_models.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": []}
        self.bin = bytearray()

    def add(self, kind, item):
        self.doc.setdefault(kind, []).append(item)
        return len(self.doc[kind]) - 1

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.bin.extend(data)
        return self.add("bufferViews", view)

    def floats(self, rows, kind, bounds=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = [float(v) for row in rows for v in (row if width > 1 else (row,))]
        accessor = {"bufferView": self.view(struct.pack("<%df" % len(flat), *flat)), "componentType": 5126,
                    "count": len(rows), "type": kind}
        if bounds:
            accessor["min"] = [min(r[i] for r in rows) for i in range(width)]
            accessor["max"] = [max(r[i] for r in rows) for i in range(width)]
        return self.add("accessors", accessor)

    def ushorts(self, values, kind="SCALAR", target=None):
        flat = [v for row in values for v in (row if kind != "SCALAR" else (row,))]
        return self.add("accessors", {"bufferView": self.view(struct.pack("<%dH" % len(flat), *flat), target),
                                      "componentType": 5123, "count": len(values), "type": kind})

    def material(self, name, color, emission=(0, 0, 0), roughness=0.8, metallic=0.0):
        return self.add("materials", {"name": name, "emissiveFactor": list(emission),
                                      "pbrMetallicRoughness": {"baseColorFactor": list(color) + [1.0],
                                                               "metallicFactor": metallic,
                                                               "roughnessFactor": roughness}})

    def node(self, name, translation=(0, 0, 0), rotation=None, parent=None, **extra):
        n = {"name": name}
        if any(translation):
            n["translation"] = [round(v, 5) for v in translation]
        if rotation:
            n["rotation"] = [round(v, 6) for v in rotation]
        n.update(extra)
        index = self.add("nodes", n)
        if parent is None:
            self.doc["scenes"][0]["nodes"].append(index)
        else:
            self.doc["nodes"][parent].setdefault("children", []).append(index)
        return index

    def glb(self):
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.doc, separators=(",", ":"), sort_keys=True).encode()
        text += b" " * (-len(text) % 4)
        data = bytes(self.bin) + b"\0" * (-len(self.bin) % 4)
        total = 12 + 8 + len(text) + 8 + len(data)
        return (b"glTF" + struct.pack("<II", 2, total) + struct.pack("<I", len(text)) + b"JSON" + text +
                struct.pack("<I", len(data)) + b"BIN\0" + data)


# ---- boxes ------------------------------------------------------------------------

FACES = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 1, 0), (0, 0, -1)),
         ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (0, 0, -1), (1, 0, 0)),
         ((0, 0, 1), (0, 1, 0), (-1, 0, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0))]


class Mesh:
    """Triangles of one material, each vertex on one joint (or none)."""

    def __init__(self):
        self.positions, self.normals, self.uvs, self.joints, self.indices = [], [], [], [], []

    def box(self, centre, size, joint=0, taper=1.0):
        """An axis-aligned box; `taper` shrinks its top face (for legs and bodies)."""
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        for normal, up, side in FACES:
            base = len(self.positions)
            for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [normal[i] + su * side[i] + sv * up[i] for i in range(3)]
                shrink = taper if p[1] > 0 else 1.0
                self.positions.append((cx + p[0] * hx * shrink, cy + p[1] * hy, cz + p[2] * hz * shrink))
                self.normals.append(normal)
                self.uvs.append(((su + 1) / 2, (1 - sv) / 2))
                self.joints.append(joint)
            # Counter-clockwise seen from outside: front faces in glTF.
            self.indices += [base, base + 1, base + 2, base, base + 2, base + 3]
        return self

    def cylinder(self, centre, radius, height, sides=12, joint=0):
        """Upright, with flat caps."""
        cx, cy, cz = centre
        for k in range(sides):
            a0, a1 = 2 * math.pi * k / sides, 2 * math.pi * (k + 1) / sides
            base = len(self.positions)
            for a, y in ((a0, -1), (a1, -1), (a1, 1), (a0, 1)):
                self.positions.append((cx + radius * math.sin(a), cy + y * height / 2, cz + radius * math.cos(a)))
                self.normals.append((math.sin(a), 0, math.cos(a)))
                self.uvs.append((a / (2 * math.pi), (1 - y) / 2))
                self.joints.append(joint)
            self.indices += [base, base + 1, base + 2, base, base + 2, base + 3]
        for y in (-1, 1):
            centre_index = len(self.positions)
            self.positions.append((cx, cy + y * height / 2, cz))
            self.normals.append((0, y, 0))
            self.uvs.append((0.5, 0.5))
            self.joints.append(joint)
            for k in range(sides + 1):
                a = 2 * math.pi * k / sides
                self.positions.append((cx + radius * math.sin(a), cy + y * height / 2, cz + radius * math.cos(a)))
                self.normals.append((0, y, 0))
                self.uvs.append((0.5 + 0.5 * math.sin(a), 0.5 + 0.5 * math.cos(a)))
                self.joints.append(joint)
            for k in range(sides):
                a, b = centre_index + 1 + k, centre_index + 2 + k
                self.indices += [centre_index, a, b] if y > 0 else [centre_index, b, a]
        return self


def primitive(g, mesh, material, skinned):
    attributes = {"POSITION": g.floats(mesh.positions, "VEC3", bounds=True),
                  "NORMAL": g.floats(mesh.normals, "VEC3"), "TEXCOORD_0": g.floats(mesh.uvs, "VEC2")}
    if skinned:
        attributes["JOINTS_0"] = g.ushorts([(j, 0, 0, 0) for j in mesh.joints], "VEC4")
        attributes["WEIGHTS_0"] = g.floats([(1, 0, 0, 0)] * len(mesh.joints), "VEC4")
    return {"attributes": attributes, "indices": g.ushorts(mesh.indices, target=34963), "material": material}


def static_model(name, parts):
    """parts: (Mesh, material name, colour, emission, roughness, metallic)."""
    g = Gltf()
    prims = []
    for mesh, mat_name, color, emission, roughness, metallic in parts:
        prims.append(primitive(g, mesh, g.material(mat_name, color, emission, roughness, metallic), False))
    g.node(name, mesh=g.add("meshes", {"name": name, "primitives": prims}))
    return g


# ---- animation --------------------------------------------------------------------

class Animations:
    def __init__(self, g):
        self.g = g

    def add(self, name, channels):
        """channels: (node, "rotation"|"translation"|"scale", [(time, value)], interpolation)."""
        samplers, targets = [], []
        for node, path, keys, *mode in channels:
            interpolation = mode[0] if mode else "LINEAR"
            times = self.g.floats([round(t, 4) for t, _ in keys], "SCALAR", bounds=False)
            kind = "VEC4" if path == "rotation" else "VEC3"
            rows = [tuple(round(c, 6) for c in v) for _, v in keys]
            if interpolation == "CUBICSPLINE":  # flat in- and out-tangents around each value
                flat = tuple(0.0 for _ in rows[0])
                rows = [r for v in rows for r in (flat, v, flat)]
            values = self.g.floats(rows, kind)
            samplers.append({"input": times, "output": values, "interpolation": interpolation})
            targets.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        # Key times need their range for a valid file.
        for s in samplers:
            acc = self.g.doc["accessors"][s["input"]]
            data = self.g.bin[self.g.doc["bufferViews"][acc["bufferView"]]["byteOffset"]:][:4 * acc["count"]]
            times = struct.unpack("<%df" % acc["count"], bytes(data))
            acc["min"], acc["max"] = [min(times)], [max(times)]
        self.g.add("animations", {"name": name, "samplers": samplers, "channels": targets})


def swing(axis, keys):
    """Rotation keys from (time, degrees) about one axis."""
    return [(t, quat(axis, d)) for t, d in keys]


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


# ---- skinned characters -------------------------------------------------------------

# The skeleton: (name, parent, position relative to the parent).
def skeleton(hip_height, shoulder, hip_width):
    return [("Hips", None, (0, hip_height, 0)), ("Spine", "Hips", (0, 0.25, 0)),
            ("Chest", "Spine", (0, shoulder - hip_height - 0.25, 0)), ("Head", "Chest", (0, 0.3, 0.05)),
            ("ArmLeft", "Chest", (hip_width + 0.18, 0, 0)), ("ArmRight", "Chest", (-hip_width - 0.18, 0, 0)),
            ("LegLeft", "Hips", (hip_width, -0.05, 0)), ("LegRight", "Hips", (-hip_width, -0.05, 0)),
            ("ShinLeft", "LegLeft", (0, -hip_height / 2, 0)), ("ShinRight", "LegRight", (0, -hip_height / 2, 0))]


def character(name, body_color, skin_color, eye_glow, build, hand_ball=False):
    """A skinned character on `skeleton`; build = dict of proportions."""
    g = Gltf()
    bones = skeleton(build["hips"], build["shoulder"], build["hipWidth"])
    index = {b[0]: i for i, b in enumerate(bones)}
    world = {}
    for bone, parent, offset in bones:
        base = world[parent] if parent else (0, 0, 0)
        world[bone] = tuple(base[i] + offset[i] for i in range(3))

    def at(bone, dx=0, dy=0, dz=0):
        p = world[bone]
        return (p[0] + dx, p[1] + dy, p[2] + dz)

    body, eyes = Mesh(), Mesh()
    leg = build["hips"] / 2
    for side, sign in (("Left", 1), ("Right", -1)):
        body.box(at("Leg" + side, dy=-leg / 2), (0.22, leg, 0.24), index["Leg" + side], taper=1.1)
        body.box(at("Shin" + side, dy=-leg / 2), (0.18, leg, 0.2), index["Shin" + side])
        body.box(at("Shin" + side, dy=-leg + 0.04, dz=0.08), (0.2, 0.08, 0.36), index["Shin" + side])
        arm = build["arm"]
        # Arms hang forward a little, reaching.
        body.box(at("Arm" + side, dy=-arm / 2 + 0.05, dz=0.12), (0.16, arm, 0.16), index["Arm" + side])
        body.box(at("Arm" + side, dy=-arm + 0.02, dz=0.16), (0.2, 0.14, 0.2), index["Arm" + side])
    body.box(at("Hips", dy=0.1), (build["width"] * 0.8, 0.3, 0.36), index["Hips"])
    body.box(at("Spine", dy=0.2), (build["width"] * 0.9, 0.35, 0.4), index["Spine"], taper=1.15)
    body.box(at("Chest", dy=-0.02), (build["width"], 0.3, 0.44), index["Chest"])
    body.box(at("Head", dy=0.16), (0.34, 0.32, 0.34), index["Head"], taper=0.85)
    for sign in (1, -1):
        eyes.box(at("Head", dx=0.08 * sign, dy=0.2, dz=0.17), (0.08, 0.05, 0.03), index["Head"])
    if hand_ball:
        eyes.cylinder(at("ArmRight", dy=-build["arm"] - 0.1, dz=0.16), 0.15, 0.25, joint=index["ArmRight"])

    skin_mat = g.material(name + "Body", body_color, roughness=0.85)
    eye_mat = g.material(name + "Glow", skin_color, emission=eye_glow, roughness=0.3)
    mesh = g.add("meshes", {"name": name, "primitives": [primitive(g, body, skin_mat, True),
                                                         primitive(g, eyes, eye_mat, True)]})
    nodes = {}
    for bone, parent, offset in bones:
        nodes[bone] = g.node(bone, offset, parent=nodes[parent] if parent else None)
    # Joints stand unturned at rest: each inverse bind matrix moves a point
    # from the model into its joint's frame (column-major).
    ibm = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -world[b][0], -world[b][1], -world[b][2], 1) for b, _, _ in bones]
    skin = g.add("skins", {"name": name + "Skin", "joints": [nodes[b] for b, _, _ in bones],
                           "inverseBindMatrices": g.floats(ibm, "MAT4"), "skeleton": nodes["Hips"]})
    g.node(name + "Mesh", mesh=mesh, skin=skin)

    a = Animations(g)
    hips = world["Hips"]
    loop = 1.0
    a.add("Idle", [(nodes["Chest"], "rotation", swing(X, [(0, 4), (1.1, 9), (2.2, 4)])),
                   (nodes["Head"], "rotation", swing(Y, [(0, -8), (1.1, 8), (2.2, -8)])),
                   (nodes["ArmLeft"], "rotation", swing(X, [(0, -10), (1.1, -16), (2.2, -10)])),
                   (nodes["ArmRight"], "rotation", swing(X, [(0, -10), (1.1, -16), (2.2, -10)]))])
    step = [(0, 28), (loop / 2, -28), (loop, 28)]
    knee = [(0, 5), (loop / 4, 40), (loop / 2, 5), (3 * loop / 4, 5), (loop, 5)]
    a.add("Walk", [(nodes["LegLeft"], "rotation", swing(X, step)),
                   (nodes["LegRight"], "rotation", swing(X, [(t, -d) for t, d in step])),
                   (nodes["ShinLeft"], "rotation", swing(X, knee)),
                   (nodes["ShinRight"], "rotation", swing(X, [(0, 5), (loop / 4, 5), (loop / 2, 5),
                                                             (3 * loop / 4, 40), (loop, 5)])),
                   (nodes["ArmLeft"], "rotation", swing(X, [(t, -d * 0.8 - 15) for t, d in step])),
                   (nodes["ArmRight"], "rotation", swing(X, [(t, d * 0.8 - 15) for t, d in step])),
                   (nodes["Hips"], "translation", [(0, hips), (loop / 4, (0, hips[1] + 0.05, 0)), (loop / 2, hips),
                                                   (3 * loop / 4, (0, hips[1] + 0.05, 0)), (loop, hips)])])
    release = build["release"]
    if hand_ball:  # an overhand throw with the right arm
        attack = [(nodes["ArmRight"], "rotation", swing(X, [(0, -10), (release * 0.7, -200), (release, -120),
                                                            (0.6, -10)])),
                  (nodes["Chest"], "rotation", swing(X, [(0, 0), (release * 0.7, -15), (release, 20), (0.6, 0)]))]
    else:  # a two-handed claw: arms up, then down and forward
        attack = [(nodes[arm], "rotation", swing(X, [(0, -10), (release * 0.6, -150), (release, -60), (0.6, -10)]))
                  for arm in ("ArmLeft", "ArmRight")]
        attack.append((nodes["Chest"], "rotation", swing(X, [(0, 0), (release, 25), (0.6, 0)])))
    a.add("Attack", attack)
    a.add("Hit", [(nodes["Chest"], "rotation", swing(X, [(0, 0), (0.08, -25), (0.3, 0)])),
                  (nodes["Head"], "rotation", swing(X, [(0, 0), (0.08, -20), (0.3, 0)]))])
    fall = [(0, IDENTITY), (0.25, quat(X, -20)), (0.8, quat(X, -88))]
    a.add("Death", [(nodes["Hips"], "rotation", fall),
                    (nodes["Hips"], "translation", [(0, hips), (0.8, (0, 0.25, -0.3))]),
                    (nodes["LegLeft"], "rotation", swing(X, [(0, 0), (0.8, 30)])),
                    (nodes["ArmLeft"], "rotation", swing(Z, [(0, 0), (0.8, 60)])),
                    (nodes["ArmRight"], "rotation", swing(Z, [(0, 0), (0.8, -60)]))])
    # Up out of the ground, then a shake of the head; STEP holds the crouch.
    a.add("Spawn", [(nodes["Hips"], "translation", [(0, (0, hips[1] - 1.6, 0)), (0.5, (0, hips[1] + 0.1, 0)),
                                                    (0.6, hips)]),
                    (nodes["Chest"], "rotation", [(0, quat(X, 40)), (0.3, quat(X, 40)), (0.6, IDENTITY)], "STEP")])
    settings = {"Idle": {"wrapMode": "Loop"}, "Walk": {"wrapMode": "Loop"},
                "Attack": {"events": [{"time": release, "function": "ExecuteAttack"}]}}
    return g, settings


# ---- the drone ----------------------------------------------------------------------

def drone():
    g = Gltf()
    shell = Mesh().box((0, 0, 0), (0.7, 0.3, 0.7), taper=0.7)
    shell.box((0, -0.2, 0.05), (0.3, 0.14, 0.3))
    arms = Mesh()
    for sx, sz in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        arms.box((0.4 * sx, 0.05, 0.4 * sz), (0.5, 0.06, 0.08) if sx == sz else (0.08, 0.06, 0.5))
    eye = Mesh().box((0, -0.02, 0.36), (0.22, 0.12, 0.04))
    rotor = Mesh().box((0, 0, 0), (0.5, 0.02, 0.06)).box((0, 0, 0), (0.06, 0.02, 0.5))
    metal = g.material("DroneShell", (0.25, 0.6, 0.7), roughness=0.4, metallic=0.6)
    dark = g.material("DroneArms", (0.15, 0.15, 0.18), roughness=0.6)
    glow = g.material("DroneEye", (1.0, 0.4, 0.2), emission=(1.0, 0.35, 0.1), roughness=0.2)
    blade = g.material("DroneRotor", (0.85, 0.85, 0.9), roughness=0.5)
    body_mesh = g.add("meshes", {"name": "Drone", "primitives": [primitive(g, shell, metal, False),
                                                                  primitive(g, arms, dark, False),
                                                                  primitive(g, eye, glow, False)]})
    rotor_mesh = g.add("meshes", {"name": "Rotor", "primitives": [primitive(g, rotor, blade, False)]})
    body = g.node("Body", mesh=body_mesh)
    rotors = [g.node("Rotor%d" % i, (0.62 * sx, 0.12, 0.62 * sz), parent=body, mesh=rotor_mesh)
              for i, (sx, sz) in enumerate(((1, 1), (-1, 1), (1, -1), (-1, -1)))]
    a = Animations(g)
    def spinning(length):
        """Rotors turning two full turns, neighbours the other way."""
        keys = [(t * length / 8, quat(Y, 45 * t * 8)) for t in range(9)]
        return [(r, "rotation", [(t, q if i % 2 == 0 else (q[0], -q[1], q[2], q[3])) for t, q in keys])
                for i, r in enumerate(rotors)]
    a.add("Fly", spinning(0.8) + [(body, "translation", [(0, (0, 0, 0)), (0.4, (0, 0.12, 0)), (0.8, (0, 0, 0))]),
                                  (body, "rotation", swing(Z, [(0, -4), (0.4, 4), (0.8, -4)]))])
    a.add("Attack", spinning(0.6) + [(body, "rotation", swing(X, [(0, 0), (0.25, 30), (0.6, 0)])),
                                     (body, "translation", [(0, (0, 0, 0)), (0.25, (0, -0.1, 0.3)), (0.6, (0, 0, 0))])])
    a.add("Hit", [(body, "rotation", swing(Z, [(0, 0), (0.06, 25), (0.3, 0)]))])
    a.add("Death", [(body, "rotation", swing(Z, [(0, 0), (0.3, 120), (0.6, 260)])),
                    (body, "translation", [(0, (0, 0, 0)), (0.6, (0, -1.2, 0))]),
                    (body, "scale", [(0, (1, 1, 1)), (0.45, (1, 1, 1)), (0.6, (0.05, 0.05, 0.05))])])
    # Grows in on a spline: flat tangents ease it in and out.
    a.add("Spawn", spinning(0.5) + [(body, "scale", [(0, (0.05, 0.05, 0.05)), (0.5, (1, 1, 1))], "CUBICSPLINE")])
    settings = {"Fly": {"wrapMode": "Loop"}, "Attack": {"events": [{"time": 0.25, "function": "ExecuteAttack"}]}}
    return g, settings


# ---- static models --------------------------------------------------------------------

def pistol():
    frame = Mesh().box((0, 0.02, 0.05), (0.06, 0.07, 0.3))
    frame.box((0, -0.08, -0.04), (0.05, 0.16, 0.07))
    barrel = Mesh().cylinder((0, 0.03, 0.2), 0.018, 0.06)
    sight = Mesh().box((0, 0.07, 0.17), (0.012, 0.02, 0.02))
    return static_model("Pistol", [(frame, "PistolFrame", (0.12, 0.12, 0.14), (0, 0, 0), 0.5, 0.6),
                                   (barrel, "PistolBarrel", (0.5, 0.5, 0.55), (0, 0, 0), 0.3, 1.0),
                                   (sight, "PistolSight", (1.0, 0.5, 0.1), (0.6, 0.25, 0.05), 0.3, 0.0)])


def crate():
    boards = Mesh().box((0, 0.5, 0), (1, 1, 1))
    bands = Mesh()
    for y in (0.1, 0.9):
        bands.box((0, y, 0), (1.02, 0.08, 1.02))
    for sx in (-1, 1):
        bands.box((0.47 * sx, 0.5, 0.47), (0.08, 0.8, 0.08)).box((0.47 * sx, 0.5, -0.47), (0.08, 0.8, 0.08))
    return static_model("Crate", [(boards, "CrateWood", (0.62, 0.45, 0.25), (0, 0, 0), 0.9, 0.0),
                                  (bands, "CrateBands", (0.35, 0.24, 0.13), (0, 0, 0), 0.8, 0.0)])


def barrel():
    staves = Mesh().cylinder((0, 0.6, 0), 0.4, 1.2, sides=16)
    hoops = Mesh()
    for y in (0.15, 1.05):
        hoops.cylinder((0, y, 0), 0.41, 0.08, sides=16)
    return static_model("Barrel", [(staves, "BarrelWood", (0.5, 0.3, 0.16), (0, 0, 0), 0.85, 0.0),
                                   (hoops, "BarrelHoops", (0.3, 0.3, 0.32), (0, 0, 0), 0.4, 1.0)])


def lamp():
    post = Mesh().cylinder((0, 1.5, 0), 0.07, 3.0).box((0, 0.05, 0), (0.3, 0.1, 0.3))
    light = Mesh().box((0, 3.1, 0), (0.3, 0.3, 0.3), taper=0.6)
    return static_model("Lamp", [(post, "LampIron", (0.12, 0.12, 0.13), (0, 0, 0), 0.5, 0.8),
                                 (light, "LampGlass", (1.0, 0.9, 0.6), (1.0, 0.8, 0.4), 0.2, 0.0)])


def fence():
    wood = Mesh()
    for x in (-1.4, 0, 1.4):
        wood.box((x, 0.5, 0), (0.12, 1.0, 0.12))
    for y in (0.35, 0.8):
        wood.box((0, y, 0), (3.0, 0.1, 0.05))
    return static_model("Fence", [(wood, "FenceWood", (0.55, 0.42, 0.28), (0, 0, 0), 0.9, 0.0)])


def write(name, gltf, settings=None):
    with open(os.path.join(OUT, name + ".glb"), "wb") as f:
        f.write(gltf.glb())
    if settings:
        with open(os.path.join(OUT, name + ".clips.json"), "w") as f:
            json.dump(settings, f, indent=2, sort_keys=True)
            f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    walker_build = {"hips": 0.95, "shoulder": 1.5, "hipWidth": 0.13, "width": 0.5, "arm": 0.75, "release": 0.3}
    brute_build = {"hips": 1.0, "shoulder": 1.65, "hipWidth": 0.2, "width": 0.8, "arm": 0.8, "release": 0.35}
    write("walker", *character("Walker", (0.42, 0.52, 0.36), (1.0, 0.3, 0.1), (1.0, 0.2, 0.05), walker_build))
    write("brute", *character("Brute", (0.5, 0.28, 0.2), (1.0, 0.7, 0.2), (1.0, 0.5, 0.05), brute_build,
                              hand_ball=True))
    write("drone", *drone())
    write("pistol", pistol())
    write("crate", crate())
    write("barrel", barrel())
    write("lamp", lamp())
    write("fence", fence())


if __name__ == "__main__":
    main()

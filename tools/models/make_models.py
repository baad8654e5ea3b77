#!/usr/bin/env python3
"""Writes the town's models into content/Models/ as glTF 2.0 binary files (.glb).

Python 3 with the standard library only; run it again after a change:

    python3 tools/models/make_models.py [OUT_DIR]      (default: content/Models)

Every model is a list of flat-shaded, bevelled low-poly pieces with a colour per vertex, in the
units and axes of the node that shows it (y up, the model's front along +z, one cell of the
town is 2 units). Any file can be replaced by one drawn in a modelling tool and exported as
glTF binary with vertex colours or base-colour materials; keep the size, the origin and the
facing. The palette is in PALETTE; docs/models.md lists the models and where they are used.
"""

import json
import math
import os
import struct
import sys

# One bright palette with few hues: each kind of thing keeps its colour family. Only the bus
# is the deep school-bus yellow (the render tests find the bus by it); other yellows are paler.
PALETTE = {
    "bus": (1.00, 0.76, 0.05), "bus_dark": (0.93, 0.58, 0.02), "bus_black": (0.13, 0.13, 0.16),
    "glass": (0.38, 0.74, 0.95), "glass_dark": (0.20, 0.42, 0.62), "chrome": (0.86, 0.88, 0.92),
    "tyre": (0.16, 0.16, 0.19), "hub": (0.80, 0.82, 0.86), "lamp": (1.00, 0.98, 0.80),
    "tail": (0.95, 0.22, 0.20), "stop": (0.90, 0.12, 0.14), "white": (0.98, 0.98, 0.96),
    "skin": (1.00, 0.80, 0.62), "skin2": (0.86, 0.62, 0.44), "skin3": (0.62, 0.42, 0.28),
    "eye": (0.12, 0.10, 0.12), "cheek": (1.00, 0.55, 0.55), "mad": (0.95, 0.10, 0.12),
    "hair0": (0.30, 0.19, 0.12), "hair1": (0.95, 0.72, 0.30), "hair2": (0.12, 0.10, 0.12),
    "shirt0": (0.15, 0.50, 0.98), "shirt1": (0.98, 0.30, 0.52), "shirt2": (0.16, 0.76, 0.42),
    "shirt3": (0.60, 0.32, 0.96), "shirt4": (1.00, 0.52, 0.10), "trousers": (0.20, 0.26, 0.45),
    "bag0": (0.95, 0.28, 0.20), "bag1": (0.10, 0.70, 0.80), "bag2": (1.00, 0.84, 0.10),
    "wall0": (0.98, 0.93, 0.82), "wall1": (0.80, 0.90, 0.98), "wall2": (1.00, 0.84, 0.70),
    "wall3": (0.86, 0.95, 0.80), "roof0": (0.92, 0.36, 0.26), "roof1": (0.98, 0.52, 0.22),
    "roof2": (0.78, 0.28, 0.34), "roof3": (0.36, 0.52, 0.78), "door": (0.55, 0.33, 0.20),
    "frame": (1.00, 1.00, 1.00), "chimney": (0.70, 0.40, 0.32),
    "trunk": (0.52, 0.34, 0.20), "leaf0": (0.22, 0.68, 0.26), "leaf1": (0.36, 0.80, 0.30),
    "leaf2": (0.16, 0.55, 0.30), "hedge": (0.24, 0.62, 0.28), "lawn": (0.52, 0.82, 0.38),
    "flower0": (1.00, 0.40, 0.60), "flower1": (1.00, 0.90, 0.20),
    "road": (0.33, 0.35, 0.40), "paint": (0.98, 0.97, 0.92), "kerb": (0.84, 0.84, 0.82),
    "pavement": (0.72, 0.72, 0.74),
    "school": (0.94, 0.42, 0.30), "school_trim": (0.99, 0.95, 0.86), "school_roof": (0.40, 0.46, 0.60),
    "sign": (0.13, 0.40, 0.80), "flag0": (0.15, 0.50, 0.98), "flag1": (1.00, 1.00, 1.00),
    "flag2": (1.00, 0.90, 0.15), "pole": (0.88, 0.89, 0.92), "gold": (1.00, 0.80, 0.20),
    "gate": (1.00, 0.90, 0.20), "marker": (1.00, 0.91, 0.12), "marker_dark": (0.95, 0.45, 0.05),
}


def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


class Mesh:
    """Flat-shaded triangles: each face keeps its own vertices and normal."""

    def __init__(self):
        self.tris = []  # (p0, p1, p2, normal, colour)

    def face(self, points, colour, inside=None):
        """A convex polygon; turned to face away from `inside` (a point within its piece)."""
        n = cross(sub(points[1], points[0]), sub(points[2], points[0]))
        if dot(n, n) < 1e-14:
            return
        centre = mul(points[0], 0)
        for p in points:
            centre = add(centre, p)
        centre = mul(centre, 1.0 / len(points))
        if inside is not None and dot(n, sub(centre, inside)) < 0:
            points = list(reversed(points))
            n = mul(n, -1)
        n = norm(n)
        for i in range(1, len(points) - 1):
            self.tris.append((points[0], points[i], points[i + 1], n, colour))

    def hull(self, faces, colour, inside):
        for f in faces:
            self.face(f, colour, inside)

    def extend(self, other):
        self.tris.extend(other.tris)

    def transformed(self, fn):
        out = Mesh()
        for p0, p1, p2, _n, c in self.tris:
            q0, q1, q2 = fn(p0), fn(p1), fn(p2)
            n = cross(sub(q1, q0), sub(q2, q0))
            out.tris.append((q0, q1, q2, norm(n), c))
        return out


def rot_y(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return lambda p: (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_x(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return lambda p: (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_z(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return lambda p: (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


def moved(mesh, offset):
    return mesh.transformed(lambda p: add(p, offset))


# ---- pieces -----------------------------------------------------------------------------

# Chamfers narrower than this are not seen from the game's camera: such boxes stay plain, which
# keeps the town's triangle count (and the software renderer's frame time) down.
SMALLEST_BEVEL = 0.025


def box(m, centre, size, colour, bevel=0.0, skip=()):
    """A box with its edges and corners cut by `bevel` (a chamfer: reads as rounded). `skip`
    leaves out faces no one sees, by their outward axis ("-y" for one resting on the ground,
    "-z" for one against a wall facing +z)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    b = min(bevel, hx * 0.9, hy * 0.9, hz * 0.9)
    if b < SMALLEST_BEVEL:
        b = 0
    cx, cy, cz = centre
    P = lambda x, y, z: (cx + x, cy + y, cz + z)
    ix, iy, iz = hx - b, hy - b, hz - b
    faces = []
    for s in (-1, 1):
        sign = "+" if s > 0 else "-"
        if sign + "x" not in skip:
            faces.append([P(s * hx, -iy, -iz), P(s * hx, iy, -iz), P(s * hx, iy, iz), P(s * hx, -iy, iz)])
        if sign + "y" not in skip:
            faces.append([P(-ix, s * hy, -iz), P(ix, s * hy, -iz), P(ix, s * hy, iz), P(-ix, s * hy, iz)])
        if sign + "z" not in skip:
            faces.append([P(-ix, -iy, s * hz), P(ix, -iy, s * hz), P(ix, iy, s * hz), P(-ix, iy, s * hz)])
    if b > 0:
        for sx in (-1, 1):
            for sy in (-1, 1):  # edges along z
                faces.append([P(sx * hx, sy * iy, -iz), P(sx * ix, sy * hy, -iz), P(sx * ix, sy * hy, iz), P(sx * hx, sy * iy, iz)])
            for sz in (-1, 1):  # edges along y
                faces.append([P(sx * hx, -iy, sz * iz), P(sx * ix, -iy, sz * hz), P(sx * ix, iy, sz * hz), P(sx * hx, iy, sz * iz)])
        for sy in (-1, 1):
            for sz in (-1, 1):  # edges along x
                faces.append([P(-ix, sy * hy, sz * iz), P(-ix, sy * iy, sz * hz), P(ix, sy * iy, sz * hz), P(ix, sy * hy, sz * iz)])
        for sx in (-1, 1):
            for sy in (-1, 1):
                for sz in (-1, 1):
                    faces.append([P(sx * hx, sy * iy, sz * iz), P(sx * ix, sy * hy, sz * iz), P(sx * ix, sy * iy, sz * hz)])
    m.hull(faces, colour, centre)


def cylinder(m, centre, radius, height, colour, segments=10, axis="y", bevel=0.0, radius_top=None):
    """A prism of `segments` sides along an axis; `bevel` cuts the rims."""
    rt = radius if radius_top is None else radius_top
    h = height / 2
    b = min(bevel, h * 0.9, radius * 0.5)
    if b < SMALLEST_BEVEL:
        b = 0
    rings = [(-h, radius - b), (-h + b, radius), (h - b, rt), (h, rt - b)] if b > 0 else [(-h, radius), (h, rt)]
    pts = []
    for y, r in rings:
        ring = []
        for i in range(segments):
            a = 2 * math.pi * (i + 0.5) / segments
            ring.append((math.cos(a) * r, y, math.sin(a) * r))
        pts.append(ring)
    faces = [list(pts[0]), list(pts[-1])]
    for k in range(len(pts) - 1):
        for i in range(segments):
            j = (i + 1) % segments
            faces.append([pts[k][i], pts[k][j], pts[k + 1][j], pts[k + 1][i]])
    piece = Mesh()
    piece.hull(faces, colour, (0, 0, 0))
    if axis == "x":
        piece = piece.transformed(rot_z(90))
    elif axis == "z":
        piece = piece.transformed(rot_x(90))
    m.extend(moved(piece, centre))


def ball(m, centre, radius, colour, rings=5, segments=8, squash=(1, 1, 1)):
    """A low-poly sphere (a few facets), scaled per axis by `squash`."""
    pts = [[(0, -1, 0)]]
    for k in range(1, rings):
        t = math.pi * k / rings - math.pi / 2
        ring = []
        for i in range(segments):
            a = 2 * math.pi * (i + 0.5 * (k % 2)) / segments
            ring.append((math.cos(a) * math.cos(t), math.sin(t), math.sin(a) * math.cos(t)))
        pts.append(ring)
    pts.append([(0, 1, 0)])
    S = lambda p: (centre[0] + p[0] * radius * squash[0], centre[1] + p[1] * radius * squash[1], centre[2] + p[2] * radius * squash[2])
    for k in range(len(pts) - 1):
        a_ring, b_ring = pts[k], pts[k + 1]
        for i in range(segments):
            j = (i + 1) % segments
            if len(a_ring) == 1:
                m.face([S(a_ring[0]), S(b_ring[i]), S(b_ring[j])], colour, centre)
            elif len(b_ring) == 1:
                m.face([S(a_ring[i]), S(a_ring[j]), S(b_ring[0])], colour, centre)
            else:
                m.face([S(a_ring[i]), S(a_ring[j]), S(b_ring[j])], colour, centre)
                m.face([S(a_ring[i]), S(b_ring[j]), S(b_ring[i])], colour, centre)


def roof(m, centre, width, depth, height, colour, overhang=0.08, gable=None, thickness=0.06):
    """A pitched roof along z: two slopes and, when `gable` is given, the gable ends."""
    hx, hz = width / 2 + overhang, depth / 2 + overhang
    x, y, z = centre
    ridge = y + height
    for s in (-1, 1):
        slope = [(x + s * hx, y, z - hz), (x + s * hx, y, z + hz), (x, ridge, z + hz), (x, ridge, z - hz)]
        under = [(px, py - thickness, pz) for px, py, pz in slope]
        inside = (x + s * hx * 0.5, y - height, z)
        m.face(slope, colour, inside)
        m.face([slope[0], slope[1], under[1], under[0]], colour, (x, y + height / 2, z))
        m.face([slope[1], slope[2], under[2], under[1]], colour, (x, y, z - hz))
        m.face([slope[3], slope[0], under[0], under[3]], colour, (x, y, z + hz))
    if gable:
        gx = width / 2
        for s in (-1, 1):
            gz = z + s * depth / 2
            m.face([(x - gx, y, gz), (x + gx, y, gz), (x, y + height * gx / hx, gz)], gable, (x, y, z))


def window(m, centre, size, facing, glass="glass", frame="frame", sill=True):
    """A framed window on a wall: `facing` is the wall's outward axis (+x, -x, +z, -z)."""
    w, h = size
    axis, sign = facing[1], 1 if facing[0] == "+" else -1
    def place(dx, dy, out, sx, sy, so):
        if axis == "z":
            return (centre[0] + dx, centre[1] + dy, centre[2] + sign * out), (sx, sy, so)
        return (centre[0] + sign * out, centre[1] + dy, centre[2] + dx), (so, sy, sx)
    back = ("-" if sign > 0 else "+") + axis  # the face against the wall
    others = {"x": ("+y", "-y", "+z", "-z"), "z": ("+x", "-x", "+y", "-y")}[axis]
    c, s = place(0, 0, 0.012, w + 0.06, h + 0.06, 0.03)
    box(m, c, s, PALETTE[frame], 0, (back,))
    c, s = place(0, 0, 0.03, w, h, 0.008)
    box(m, c, s, PALETTE[glass], 0, (back,) + others)  # the pane: its front face only
    c, s = place(0, 0, 0.038, 0.025, h, 0.006)
    box(m, c, s, PALETTE[frame], 0, (back,) + others)
    if sill:
        c, s = place(0, -h / 2 - 0.04, 0.04, w + 0.1, 0.035, 0.07)
        box(m, c, s, PALETTE[frame], 0, (back, "-y"))


# ---- models -----------------------------------------------------------------------------

def bus_body():
    """The bus without wheels and door, around the Body node (0, 0.55, -0.1) of the bus."""
    m = Mesh()
    o = (0, -0.55, 0.1)  # bus space to body space
    at = lambda p: add(p, o)
    box(m, at((0, 0.56, -0.12)), (0.92, 0.62, 1.56), PALETTE["bus"], 0.1)            # cabin
    box(m, at((0, 0.44, 0.76)), (0.88, 0.38, 0.42), PALETTE["bus"], 0.1)             # bonnet
    box(m, at((0, 0.9, -0.12)), (0.8, 0.1, 1.42), PALETTE["bus_dark"], 0.04)         # roof cap
    box(m, at((0, 0.33, -0.1)), (0.95, 0.07, 1.9), PALETTE["bus_black"], 0.02)       # stripe / skirt
    box(m, at((0, 0.27, 0.98)), (0.9, 0.1, 0.08), PALETTE["chrome"], 0.03)           # front bumper
    box(m, at((0, 0.27, -0.92)), (0.9, 0.1, 0.08), PALETTE["chrome"], 0.03)          # back bumper
    box(m, at((0, 0.72, 0.64)), (0.78, 0.24, 0.04), PALETTE["glass"], 0.02)          # windscreen
    box(m, at((0, 0.72, -0.9)), (0.7, 0.2, 0.03), PALETTE["glass_dark"], 0.02)       # back window
    for s in (-1, 1):
        for k in range(4):
            z = -0.7 + k * 0.36
            if s > 0 and k == 3:
                continue  # the door sits there
            box(m, at((s * 0.465, 0.72, z)), (0.03, 0.2, 0.27), PALETTE["glass"], 0.015)
        box(m, at((s * 0.3, 0.46, 0.975)), (0.14, 0.08, 0.03), PALETTE["lamp"], 0.015)
        box(m, at((s * 0.36, 0.5, -0.9)), (0.1, 0.1, 0.03), PALETTE["tail"], 0.015)
        box(m, at((s * 0.5, 0.7, 0.7)), (0.05, 0.09, 0.06), PALETTE["bus_black"], 0.01)  # mirrors
        for z in (0.55, -0.55):  # wheel arches
            box(m, at((s * 0.44, 0.42, z)), (0.08, 0.05, 0.56), PALETTE["bus_black"], 0.02)
    box(m, at((0, 0.47, 0.985)), (0.3, 0.09, 0.02), PALETTE["bus_black"], 0.0)        # grille
    # the roof, which the camera sees most: hatches, marker lamps and a black band round it
    for z in (-0.5, 0.2):
        box(m, at((0, 0.96, z)), (0.34, 0.04, 0.26), PALETTE["white"], 0.015)
    for s in (-1, 1):
        box(m, at((s * 0.28, 0.92, 0.58)), (0.1, 0.05, 0.06), PALETTE["bus_dark"], 0.015)
        box(m, at((s * 0.28, 0.92, -0.8)), (0.1, 0.05, 0.06), PALETTE["tail"], 0.015)
        box(m, at((s * 0.4, 0.9, -0.12)), (0.06, 0.03, 1.3), PALETTE["bus_black"], 0.01)
    return m


def bus_wheel():
    """A big wheel: a tyre and a hub along local y (the node turns it onto the axle)."""
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.24, 0.16, PALETTE["tyre"], 12, "y", 0.04)
    cylinder(m, (0, 0, 0), 0.12, 0.18, PALETTE["hub"], 8, "y", 0.02)
    box(m, (0, 0, 0), (0.05, 0.19, 0.2), PALETTE["chrome"])  # a spoke shows the turning
    return m


def bus_door():
    m = Mesh()
    box(m, (0, 0.02, 0), (0.03, 0.5, 0.3), PALETTE["bus_dark"], 0.015)
    for z in (-0.07, 0.07):
        box(m, (0.012, 0.1, z), (0.02, 0.22, 0.11), PALETTE["glass"], 0.01)
    return m


def stop_sign():
    """An octagonal stop sign on an arm, swung out from the bus's left side while boarding."""
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.17, 0.03, PALETTE["white"], 8, "x")
    cylinder(m, (-0.006, 0, 0), 0.145, 0.03, PALETTE["stop"], 8, "x")
    box(m, (-0.024, 0, 0), (0.01, 0.05, 0.18), PALETTE["white"])
    box(m, (0.03, -0.1, 0.1), (0.03, 0.03, 0.2), PALETTE["bus_black"])
    return m


# Students are drawn 1.5 times their modelled size (and the importer and the clips place their
# body pieces 1.5 times as far out): about 2.4 units tall, so they are easy to find from the camera.
STUDENT_SCALE = 1.5
# Students are drawn again every frame (their idle clip breathes) and their parts are a few
# pixels wide: their small parts have no chamfers and faces inside the head are left out, as a
# software renderer pays for each triangle a shader run over a whole 4 x 4 block of pixels.


def student(fn):
    return lambda *a: fn(*a).transformed(lambda p: mul(p, STUDENT_SCALE))


@student
def student_body(shirt):
    """Trunk and legs, around the Body node at y 0.45 of the student."""
    m = Mesh()
    o = (0, -0.45, 0)
    at = lambda p: add(p, o)
    box(m, at((0, 0.68, 0)), (0.5, 0.5, 0.36), PALETTE[shirt], 0.12)         # shirt
    box(m, at((0, 0.4, 0)), (0.46, 0.14, 0.32), PALETTE["trousers"], 0.05)    # shorts
    for s in (-1, 1):
        cylinder(m, at((s * 0.12, 0.2, 0)), 0.08, 0.34, PALETTE["skin"], 5, "y")
        box(m, at((s * 0.12, 0.05, 0.04)), (0.15, 0.1, 0.24), PALETTE["white"], skip=("-y",))  # shoes
    return m


@student
def student_head(skin):
    """A big round head with eyes and cheeks; the face looks along +z."""
    m = Mesh()
    ball(m, (0, 0, 0), 0.3, PALETTE[skin], 6, 10, (1.05, 0.95, 1))
    for s in (-1, 1):
        box(m, (s * 0.1, 0.01, 0.275), (0.06, 0.09, 0.04), PALETTE["eye"], skip=("-z",))
        box(m, (s * 0.17, -0.08, 0.24), (0.07, 0.04, 0.04), PALETTE["cheek"], skip=("-z",))
        box(m, (s * 0.3, -0.01, 0), (0.05, 0.1, 0.08), PALETTE[skin], skip=("-x" if s > 0 else "+x",))  # ears
    box(m, (0, -0.12, 0.27), (0.1, 0.025, 0.03), PALETTE["eye"], skip=("-z",))  # mouth
    return m


@student
def student_hair(colour, style):
    """Hair as a cap over the head's top and back, around the head's centre."""
    m = Mesh()
    # set back from the face, so no facet of it pokes through the cheeks
    ball(m, (0, 0.05, -0.07), 0.315, PALETTE[colour], 5, 10, (1.06, 0.75, 1))
    if style == 1:  # a fringe
        box(m, (0, 0.15, 0.19), (0.44, 0.1, 0.14), PALETTE[colour])
    if style == 2:  # pigtails
        for s in (-1, 1):
            ball(m, (s * 0.32, -0.06, -0.06), 0.1, PALETTE[colour], 3, 6)
    if style == 0:  # a tuft
        box(m, (0.05, 0.25, 0.02), (0.08, 0.12, 0.08), PALETTE[colour], skip=("-y",))
    return m


@student
def student_bag(colour):
    m = Mesh()
    box(m, (0, 0, 0), (0.36, 0.4, 0.16), PALETTE[colour], 0.07)
    box(m, (0, -0.06, -0.09), (0.26, 0.16, 0.05), PALETTE[colour], 0.03)
    for s in (-1, 1):
        box(m, (s * 0.13, 0.08, 0.1), (0.05, 0.3, 0.03), PALETTE["bus_black"])
    return m


@student
def student_arm(shirt):
    """An arm hanging from the shoulder (the node's origin), hand at the bottom."""
    m = Mesh()
    box(m, (0, -0.1, 0), (0.13, 0.24, 0.13), PALETTE[shirt])
    ball(m, (0, -0.26, 0), 0.075, PALETTE["skin"], 3, 6)
    return m


@student
def anger_mark():
    """A red anger mark (four bent strokes), shown above the head while the student is angry."""
    m = Mesh()
    for k in range(4):
        part = Mesh()
        box(part, (0.07, 0, 0), (0.12, 0.05, 0.05), PALETTE["mad"], 0.015)
        box(part, (0.03, 0.05, 0), (0.05, 0.1, 0.05), PALETTE["mad"], 0.015)
        m.extend(moved(part.transformed(rot_z(90 * k)), (0, 0, 0)))
    ball(m, (0, 0, -0.02), 0.16, PALETTE["white"], 4, 8, (1, 1, 0.25))
    # big enough to read from the camera, standing up over the head
    return m.transformed(lambda p: mul(p, 1.8))


@student
def student_marker():
    """The pick-me pin over a waiting student: a round yellow head and a point down."""
    m = Mesh()
    cylinder(m, (0, 0.08, 0), 0.16, 0.08, PALETTE["marker"], 10, "z")
    cylinder(m, (0, 0.08, 0.0), 0.07, 0.1, PALETTE["white"], 8, "z")
    cylinder(m, (0, -0.12, 0), 0.11, 0.22, PALETTE["marker_dark"], 4, "y", 0.0, 0.0)
    return m


HOUSES = [  # walls, roof, storeys, chimney
    ("wall0", "roof0", 1, True), ("wall1", "roof1", 2, False), ("wall2", "roof3", 1, False),
    ("wall3", "roof2", 2, True),
]


def house(variant):
    """A house for one town cell (2 x 2), front door along +z, origin on the ground."""
    wall, roof_colour, storeys, chimney = HOUSES[variant]
    m = Mesh()
    w, d = 1.5, 1.4
    h = 0.75 + 0.6 * storeys
    box(m, (0, h / 2, 0), (w, h, d), PALETTE[wall], 0.05)
    box(m, (0, 0.05, 0), (w + 0.08, 0.1, d + 0.08), PALETTE["kerb"], 0, ("-y",))  # plinth
    roof(m, (0, h, 0) if variant % 2 == 0 else (0, h, 0), w if variant % 2 == 0 else w, d, 0.55, PALETTE[roof_colour],
         gable=PALETTE[wall])
    if chimney:
        box(m, (0.35, h + 0.45, -0.25), (0.16, 0.4, 0.16), PALETTE["chimney"], 0.02)
    # front: door and windows; back and sides: windows
    box(m, (0.35 if variant % 2 else -0.35, 0.32, d / 2 + 0.01), (0.3, 0.5, 0.04), PALETTE["door"], 0.02)
    box(m, (0.35 if variant % 2 else -0.35, 0.6, d / 2 + 0.04), (0.42, 0.06, 0.12), PALETTE["frame"], 0.02)
    for f in range(storeys):
        y = 0.45 + 0.6 * f + (0.1 if f else 0.0)
        xs = [0.2] if f == 0 else [-0.35, 0.35]
        if f == 0:
            xs = [-0.25 if variant % 2 else 0.25]
        for x in xs:
            window(m, (x, y, d / 2), (0.32, 0.28), "+z")
        for x in (-0.35, 0.35):
            window(m, (x, y, -d / 2), (0.28, 0.26), "-z", sill=False)
        window(m, (w / 2, y, 0), (0.3, 0.26), "+x", sill=False)
        window(m, (-w / 2, y, 0), (0.3, 0.26), "-x", sill=False)
    return m


def tree(variant, at=(0, 0, 0)):
    m = Mesh()
    cylinder(m, add(at, (0, 0.3, 0)), 0.09, 0.6, PALETTE["trunk"], 6, "y", 0.02)
    if variant == 0:  # a round tree of three puffs
        ball(m, add(at, (0, 0.9, 0)), 0.42, PALETTE["leaf0"], 4, 6)
        ball(m, add(at, (0.18, 1.2, 0.05)), 0.3, PALETTE["leaf1"], 3, 6)
        ball(m, add(at, (-0.16, 1.1, -0.1)), 0.28, PALETTE["leaf0"], 3, 6)
    else:  # a fir of stacked cones
        for k, (r, y) in enumerate(((0.48, 0.7), (0.38, 1.0), (0.26, 1.28))):
            cylinder(m, add(at, (0, y, 0)), r, 0.42, PALETTE["leaf2" if k % 2 == 0 else "leaf0"], 6, "y", 0.0, 0.04)
    return m


def bush(m, at, r, colour):
    ball(m, add(at, (0, r * 0.7, 0)), r, PALETTE[colour], 3, 6, (1.2, 0.8, 1.0))


def park(variant):
    """A lawn cell (2 x 2) with trees, bushes and flowers, a low kerb round its edge."""
    m = Mesh()
    box(m, (0, 0.06, 0), (1.96, 0.12, 1.96), PALETTE["kerb"], 0, ("-y",))
    box(m, (0, 0.08, 0), (1.8, 0.12, 1.8), PALETTE["lawn"], 0, ("-y",))
    spots = [(-0.5, -0.45), (0.5, 0.45)] if variant == 0 else [(0.48, -0.5), (-0.45, 0.5)]
    for k, (x, z) in enumerate(spots):
        m.extend(tree((k + variant) % 2, (x, 0.14, z)))
    for x, z, r, c in ((0.55, -0.45, 0.2, "leaf1"), (-0.55, 0.5, 0.22, "hedge"), (0.0, 0.05, 0.16, "leaf0")):
        if variant == 1:
            x = -x
        bush(m, (x, 0.14, z), r, c)
    for x, z, c in ((0.1, 0.6, "flower0"), (-0.2, -0.6, "flower1"), (0.65, 0.1, "flower0"), (-0.7, -0.1, "flower1")):
        box(m, (x, 0.22, z), (0.08, 0.06, 0.08), PALETTE[c], 0, ("-y",))
    return m


def hedge():
    """The fence round the town: a chunky hedge on a kerb, one cell long along x."""
    m = Mesh()
    box(m, (0, 0.06, 0), (2.0, 0.12, 2.0), PALETTE["pavement"], 0, ("-y",))
    box(m, (0, 0.45, 0), (1.9, 0.7, 1.7), PALETTE["hedge"], 0.2, ("-y",))
    for x in (-0.5, 0.5):
        ball(m, (x, 0.8, 0.0), 0.4, PALETTE["leaf1"], 3, 6, (1.2, 0.55, 1.6))
    return m


def road_tile():
    m = Mesh()
    box(m, (0, 0.02, 0), (2.0, 0.04, 2.0), PALETTE["road"])
    return m


def road_dashes():
    """The centre line along z: two dashes on a cell."""
    m = Mesh()
    for z in (-0.5, 0.5):
        box(m, (0, 0.045, z), (0.09, 0.01, 0.55), PALETTE["paint"])
    return m


def road_kerb():
    """A pavement and kerb along the cell's +x edge (turned for the other edges)."""
    m = Mesh()
    box(m, (0.86, 0.06, 0), (0.28, 0.12, 2.0), PALETTE["pavement"], 0.0)
    box(m, (0.73, 0.07, 0), (0.06, 0.14, 2.0), PALETTE["kerb"], 0.02)
    return m


def road_crossing():
    """Zebra stripes across the road near the cell's +z edge (turned for the other edges)."""
    m = Mesh()
    for k in range(5):
        x = -0.64 + k * 0.32
        box(m, (x, 0.045, 0.75), (0.18, 0.01, 0.4), PALETTE["paint"])
    return m


LETTERS = {  # a 3 x 5 block font for the school's sign
    "S": ["111", "100", "111", "001", "111"], "C": ["111", "100", "100", "100", "111"],
    "H": ["101", "101", "111", "101", "101"], "O": ["111", "101", "101", "101", "111"],
    "L": ["100", "100", "100", "100", "111"],
}


def school_hall():
    """The school for the cell behind its gate (2 x 2); the sign faces -z toward the street
    side the importer turns it to. Origin on the ground."""
    m = Mesh()
    w, d, h = 1.9, 1.8, 1.9
    box(m, (0, h / 2, 0), (w, h, d), PALETTE["school"], 0.06)
    box(m, (0, 0.05, 0), (w + 0.1, 0.1, d + 0.1), PALETTE["school_trim"], 0.03)
    box(m, (0, h + 0.04, 0), (w + 0.12, 0.1, d + 0.12), PALETTE["school_trim"], 0.03)
    roof(m, (0, h + 0.08, 0), w - 0.1, d - 0.1, 0.45, PALETTE["school_roof"], 0.06, PALETTE["school_trim"])
    # the bell tower
    box(m, (0, h + 0.55, 0), (0.45, 0.4, 0.45), PALETTE["school_trim"], 0.03)
    roof(m, (0, h + 0.75, 0), 0.45, 0.45, 0.3, PALETTE["school_roof"], 0.05)
    for face in ("+z", "-z"):
        s = 1 if face == "+z" else -1
        for x in (-0.6, 0.6):
            for y in (0.5, 1.3):
                window(m, (x, y, s * d / 2), (0.34, 0.4), face)
        box(m, (0, 0.38, s * (d / 2 + 0.01)), (0.5, 0.66, 0.04), PALETTE["door"], 0.02)
        box(m, (0, 0.78, s * (d / 2 + 0.06)), (0.64, 0.06, 0.14), PALETTE["school_trim"], 0.02)
    for face in ("+x", "-x"):
        s = 1 if face == "+x" else -1
        for z in (-0.45, 0.45):
            for y in (0.5, 1.3):
                window(m, (s * w / 2, y, z), (0.34, 0.4), face)
    return m


def school_sign():
    """A blue board with SCHOOL in white blocks, facing -z (readable from the street)."""
    m = Mesh()
    box(m, (0, 0, 0), (1.5, 0.42, 0.06), PALETTE["sign"], 0.03)
    box(m, (0, 0, 0.02), (1.58, 0.5, 0.04), PALETTE["school_trim"], 0.02)
    px = 0.05
    word = "SCHOOL"
    width = len(word) * 4 * px - px
    for i, ch in enumerate(word):
        rows = LETTERS[ch]
        for r, row in enumerate(rows):
            c = 0
            while c < len(row):  # one block for each run of set pixels in a row
                if row[c] != "1":
                    c += 1
                    continue
                run = 1
                while c + run < len(row) and row[c + run] == "1":
                    run += 1
                # seen from -z (the camera's side), +x is to the right
                x = -width / 2 + (i * 4 + c) * px + run * px / 2
                y = (2 - r) * px
                box(m, (x, y, -0.035), (px * run, px, 0.02), PALETTE["white"], 0, ("+z",))
                c += run
    return m


def school_clock():
    m = Mesh()
    cylinder(m, (0, 0, 0), 0.26, 0.05, PALETTE["school_trim"], 12, "z", 0.015)
    cylinder(m, (0, 0, -0.02), 0.21, 0.04, PALETTE["white"], 12, "z")
    box(m, (0, 0.07, -0.045), (0.03, 0.15, 0.01), PALETTE["eye"])
    box(m, (0.05, 0, -0.045), (0.1, 0.03, 0.01), PALETTE["eye"])
    return m


def flag_pole():
    """The pole, standing from the ground (y 2.2 at the roof) to a gold ball at y 3.7."""
    m = Mesh()
    cylinder(m, (0, 0.0, 0), 0.035, 1.5, PALETTE["pole"], 6, "y")
    ball(m, (0, 0.78, 0), 0.07, PALETTE["gold"], 4, 6)
    cylinder(m, (0, -0.74, 0), 0.1, 0.06, PALETTE["pole"], 6, "y")
    return m


def flag():
    """A waving flag, hoisted at local x -0.22 (the pole), striped, two-sided."""
    m = Mesh()
    cols = 6
    w, h = 0.56, 0.36
    stripes = ["flag0", "flag1", "flag0"]
    for c in range(cols):
        x0 = -0.22 + w * c / cols
        x1 = -0.22 + w * (c + 1) / cols
        z0 = 0.05 * math.sin(c * 1.3)
        z1 = 0.05 * math.sin((c + 1) * 1.3)
        for s, name in enumerate(stripes):
            y0 = -h / 2 + h * s / 3
            y1 = -h / 2 + h * (s + 1) / 3
            quad = [(x0, y0, z0), (x1, y0, z1), (x1, y1, z1), (x0, y1, z0)]
            m.face(quad, PALETTE[name], (0, 0, -1))
            m.face(list(reversed(quad)), PALETTE[name], (0, 0, 1))
    # a star-like square in the corner
    box(m, (-0.12, 0.09, 0.0), (0.1, 0.1, 0.13), PALETTE["flag2"], 0.02)
    return m


def school_gate():
    """The yellow barrier at the school's road cell (shrinks open when the level is won)."""
    m = Mesh()
    box(m, (0, 0, 0), (1.4, 0.12, 0.1), PALETTE["gate"], 0.03)
    for x in (-0.45, 0.0, 0.45):
        box(m, (x, 0, 0), (0.16, 0.13, 0.11), PALETTE["stop"], 0.02)
    return m


MODELS = {
    "Bus/Body": bus_body, "Bus/Wheel": bus_wheel, "Bus/Door": bus_door, "Bus/StopSign": stop_sign,
    "Student/Head_0": lambda: student_head("skin"), "Student/Head_1": lambda: student_head("skin2"),
    "Student/Head_2": lambda: student_head("skin3"),
    "Student/AngerMark": anger_mark, "Student/Marker": student_marker,
    "Town/Hedge": hedge, "Town/Park_0": lambda: park(0), "Town/Park_1": lambda: park(1),
    "Road/Tile": road_tile, "Road/Dashes": road_dashes, "Road/Kerb": road_kerb, "Road/Crossing": road_crossing,
    "School/Hall": school_hall, "School/Sign": school_sign, "School/Clock": school_clock,
    "School/Pole": flag_pole, "School/Flag": flag, "School/Gate": school_gate,
}
for _i in range(5):
    MODELS["Student/Body_%d" % _i] = (lambda s: lambda: student_body(s))("shirt%d" % _i)
    MODELS["Student/Arm_%d" % _i] = (lambda s: lambda: student_arm(s))("shirt%d" % _i)
for _i in range(3):
    MODELS["Student/Hair_%d" % _i] = (lambda c, k: lambda: student_hair(c, k))("hair%d" % _i, _i)
    MODELS["Student/Bag_%d" % _i] = (lambda c: lambda: student_bag(c))("bag%d" % _i)
for _i in range(len(HOUSES)):
    MODELS["Town/House_%d" % _i] = (lambda v: lambda: house(v))(_i)


# ---- glTF binary ------------------------------------------------------------------------

def glb(mesh):
    """The mesh as glTF 2.0 binary, small: positions as normalised 16-bit numbers with their
    scale and centre in the node (KHR_mesh_quantization), a colour per vertex as normalised
    8-bit, no normals (the loader gives each triangle its facet's normal, which is what these
    flat-shaded pieces have), so faces of one colour share their corners. Ours is a left-handed
    frame (x right, y up, z forward); glTF's is right-handed with the same up and forward, so x
    is mirrored and the winding turns."""
    low, high = [1e30] * 3, [-1e30] * 3
    for p0, p1, p2, _n, _c in mesh.tris:
        for p in (p0, p1, p2):
            q = (-p[0], p[1], p[2])
            for k in range(3):
                low[k], high[k] = min(low[k], q[k]), max(high[k], q[k])
    centre = [(low[k] + high[k]) / 2 for k in range(3)]
    half = [max((high[k] - low[k]) / 2, 1e-6) for k in range(3)]
    pos, col, idx = bytearray(), bytearray(), []
    qlow, qhigh = [32767] * 3, [-32767] * 3
    seen = {}
    for p0, p1, p2, _n, c in mesh.tris:
        corners = []
        for p in (p0, p2, p1):
            q = (-p[0], p[1], p[2])
            key = tuple(max(-32767, min(32767, round((q[k] - centre[k]) / half[k] * 32767))) for k in range(3))
            rgba = tuple(max(0, min(255, round(v * 255))) for v in c) + (255,)
            corners.append((key, rgba))
        if corners[0][0] in (corners[1][0], corners[2][0]) or corners[1][0] == corners[2][0]:
            continue  # a sliver that rounding closed: it has no facet to draw
        for key, rgba in corners:
            if (key, rgba) not in seen:
                seen[(key, rgba)] = len(seen)
                pos += struct.pack("<3hxx", *key)
                col += struct.pack("<4B", *rgba)
                for k in range(3):
                    qlow[k], qhigh[k] = min(qlow[k], key[k]), max(qhigh[k], key[k])
            idx.append(seen[(key, rgba)])
    count = len(seen)
    kind, code, size = ("B", 5121, 1) if count <= 256 else ("H", 5123, 2) if count <= 65536 else ("I", 5125, 4)
    ind = struct.pack("<%d%s" % (len(idx), kind), *idx)
    ind += b"\0" * (-len(ind) % 4)
    blob = bytes(pos + col + ind)
    scale = [h / 32767 for h in half]
    doc = {
        "asset": {"version": "2.0", "generator": "School Run tools/models/make_models.py"},
        "extensionsUsed": ["KHR_mesh_quantization"], "extensionsRequired": ["KHR_mesh_quantization"],
        "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "translation": [float("%.7g" % v) for v in centre], "scale": [float("%.9g" % v) for v in scale]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}, "indices": 2, "mode": 4}]}],
        "buffers": [{"byteLength": len(blob)}],
        "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": len(pos), "byteStride": 8, "target": 34962},
            {"buffer": 0, "byteOffset": len(pos), "byteLength": len(col), "target": 34962},
            {"buffer": 0, "byteOffset": len(pos) + len(col), "byteLength": len(idx) * size, "target": 34963},
        ],
        "accessors": [
            {"bufferView": 0, "componentType": 5122, "count": count, "type": "VEC3", "min": qlow, "max": qhigh},
            {"bufferView": 1, "componentType": 5121, "normalized": True, "count": count, "type": "VEC4"},
            {"bufferView": 2, "componentType": code, "count": len(idx), "type": "SCALAR"},
        ],
    }
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    blob += b"\0" * (-len(blob) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(blob), 0x004E4942) + blob
    return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content", "Models")
    total = 0
    lines = []
    for name in sorted(MODELS):
        mesh = MODELS[name]()
        data = glb(mesh)
        path = os.path.join(out, name + ".glb")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        total += len(data)
        lines.append("%-20s %5d triangles %7d bytes" % (name, len(mesh.tris), len(data)))
    print("\n".join(lines))
    print("make_models: %d models, %d bytes in %s" % (len(MODELS), total, os.path.normpath(out)))


if __name__ == "__main__":
    main()

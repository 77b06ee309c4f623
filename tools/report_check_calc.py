#!/usr/bin/env python3
"""Independent check calculation for the report's golden files.

Evaluates the flange factors, the raised-face (Appendix 2), flat-face
(Appendix Y) and blind-flange (UG-34) analyses of the report test designs in
IEEE double precision (Python floats), with the program's decimal constants
and its order of operations, and prints every value the report shows, at full
precision (repr, which reads back exactly) and as the report rounds it.

It shares no code with the program: it is a second, separate transcription
of the same formulas, so that a golden report does not depend on the code it
tests.  Run it with no arguments: python3 tools/report_check_calc.py
"""

import math

PI = 3.141593


def flange_factors(d):
    """Hub factors f, F, V and shape factors K, T, U, Y, Z."""
    r = dict(f=0.0, F=0.0, V=0.0, K=0.0, T=0.0, U=0.0, Y=0.0, Z=0.0)
    cat, g0, g1, h, B, Aod = (d['category'], d['g0'], d['g1'], d['hub_length'],
                              d['flange_id'], d['flange_od'])
    if cat == 1 and g1 == g0:
        r.update(f=1.0, F=0.90892, V=0.550103)
    elif cat == 3:
        pass
    else:
        if B == 0.0 or h == 0.0 or g1 == 0.0 or g0 == 0.0:
            raise ValueError('insufficient flange dimensions')
        A = g1 / g0 - 1.0
        h0 = math.sqrt(g0 * B)
        x = h / h0
        C = (x * x) * (x * x) * 43.68
        C1 = A * 0.0833333 + 0.3333333
        C2 = A * 0.0505952 + 0.1190476
        C3 = A * 0.0027778 + 0.0047619
        C4 = (A * 3.0 + 1.0) / C + A * 0.0117063 + 0.0305556
        a3 = (A + 1) * (A + 1) * (A + 1)
        C5 = A * 0.0049603 - a3 / C + 0.0111111
        C6 = 0.003373 * A + 1 / C + 0.0083333
        C7 = (((2.5 * A + 10.7142857) * A + 16.0714286) * A + 8.5714286) / C + A * 0.0413961 + 0.0775613
        C8 = (((0.4545455 * A + 1.7142857) * A + 2.1428571) * A + 0.8571429) / C + A * 0.0028416 + 0.0044733
        C9 = (((0.297619 * A + 1.3928571) * A + 2.3571429) * A + 0.5) / C + 0.0088339 * A + 0.0176257
        C10 = 0.0042614 * A - (((1.0833333 * A + 2.8928571) * A + 2.3571429) * A + 0.5) / C + 0.007672
        C11 = (((0.1190476 * A + 0.5357143) * A + 0.8571429) * A + 0.5) / C + A * 0.00265 + 0.0051257
        C12 = (((0.1090909 * A + 0.4051948) * A + 0.5142857) * A + 0.2285714) / C + A * 0.0002364 + 0.0003419
        C13 = (((0.0428571 * A + 0.1571429) * A + 0.1714286) * A + 0.0285714) / C + 0.0005634 * A + 0.0009151
        C14 = A * 0.0003096 - (((0.1 * A + 0.2428571) * A + 0.1714286) * A + 0.0285714) / C + 0.0004738
        C15 = (((0.0190476 * A + 0.0714286) * A + 0.0857143) * A + 0.0285714) / C + A * 0.000175 + 0.0002802
        C16 = 2.0 * C8 * C3 * C2 - (C8 * C8 * C1 + C12 * (C2 * C2) + C7 * (C3 * C3)) + C12 * C7 * C1
        C17 = ((C13 * C2 + C9 * C3) * C8 - (C13 * C7 * C3 + C12 * C9 * C2 + C8 * C8 * C4) + C12 * C7 * C4) / C16
        C18 = ((C14 * C2 + C10 * C3) * C8 - (C14 * C7 * C3 + C12 * C10 * C2 + C8 * C8 * C5) + C12 * C7 * C5) / C16
        C19 = ((C15 * C2 + C11 * C3) * C8 - (C15 * C7 * C3 + C12 * C11 * C2 + C8 * C8 * C6) + C12 * C7 * C6) / C16
        C20 = ((C13 * C2 + C8 * C4) * C3 - (C13 * C8 * C1 + C12 * C4 * C2 + C9 * (C3 * C3)) + C12 * C9 * C1) / C16
        C21 = ((C14 * C2 + C8 * C5) * C3 - (C14 * C8 * C1 + C12 * C5 * C2 + C10 * (C3 * C3)) + C12 * C10 * C1) / C16
        C22 = ((C15 * C2 + C8 * C6) * C3 - (C15 * C8 * C1 + C12 * C6 * C2 + C11 * (C3 * C3)) + C12 * C11 * C1) / C16
        C23 = ((C9 * C3 + C8 * C4) * C2 - (C9 * C8 * C1 + C13 * (C2 * C2) + C7 * C4 * C3) + C13 * C7 * C1) / C16
        C24 = ((C10 * C3 + C8 * C5) * C2 - (C10 * C8 * C1 + C14 * (C2 * C2) + C7 * C5 * C3) + C14 * C7 * C1) / C16
        C25 = ((C8 * C6 + C11 * C3) * C2 - (C11 * C8 * C1 + C15 * (C2 * C2) + C7 * C6 * C3) + C15 * C7 * C1) / C16
        C26 = math.sqrt(math.sqrt(C)) * -0.7071068
        C27 = (C26 - 1.0) * C17 - 0.4166667 + C20
        C28 = (C26 - 1.0) * C19 - 0.0833333 + C22
        C29 = math.sqrt(C) * -0.5
        C30 = math.sqrt(math.sqrt(C * C * C)) * -0.3535534
        C31 = 1.5 * A - C17 * C30
        C32 = 0.5 - C30 * C19
        C33 = C32 * 0.5 * C26 - (0.5 * C30 * C28 + C32 * C29 * C27) + C31 * C29 * C28
        C34 = (1 - C26) * C18 - C21 + 0.0833333
        C35 = C30 * C18
        C36 = (C28 * C35 - C34 * C32) * C29 / C33
        C37 = (C34 * C31 * C29 - (C34 * 0.5 * C30 + C29 * C27 * C35) + 0.5 * C26 * C35) / C33
        E1 = C17 * C36 + C37 * C19 + C18
        E2 = C20 * C36 + C22 * C37 + C21
        E3 = C25 * C37 + C23 * C36 + C24
        E4 = (C36 + 1.0) * 0.25 - E3 * 0.2 + (-1.5) * E2 + C37 * 0.0833333 - E1
        E5 = (A * 0.1666667 + 0.5) * E1 + (A * 0.0095238 + 0.0142857) * E3 + (A * 0.1309524 + 0.25) * E2
        E6 = (A * -0.0138889 - ((3.0 / C + 0.0277778) * A + 0.0583333) * C36
              - ((0.0083333 * A + 1 / C) + 0.0166667) * C37 - 0.025 + E5)
        c4 = math.sqrt(math.sqrt(C))
        ic4 = math.sqrt(math.sqrt(1 / C))
        if cat == 1:
            f = C36 / (A + 1.0)
            if f < 1.0:
                f = 1.0
            r['f'] = f
            r['F'] = -(E6 / ((c4 * a3 / C) * 0.7779637))
            r['V'] = E4 / ((ic4 * a3) * 1.285407)
        elif cat == 2:
            r['f'] = 1.0
            N = (((A * 0.1666667 + 0.5) * C18 + (A * 0.0095238 + 0.0142857) * C24
                  + (A * 0.1309524 + 0.25) * C21) - (0.0138889 * A + 0.025))
            r['F'] = -(N / ((c4 * a3 / C) * 0.7779637))
            r['V'] = ((-1.5 * C21 - C24 * 0.2) - C18 + 0.25) / ((ic4 * a3) * 1.285407)
    if B == 0.0:
        raise ValueError('insufficient flange dimensions')
    K = Aod / B
    r['K'] = K
    r['Z'] = (K * K + 1.0) / (K * K - 1.0)
    r['T'] = ((math.log10(K) * 8.55246 + 1.0) * K * K - 1.0) / ((1.9448 * K * K + 1.0472) * (K - 1.0))
    r['U'] = ((math.log10(K) * 8.55246 + 1.0) * K * K - 1.0) / ((K * K - 1.0) * (K - 1.0) * 1.36136)
    r['Y'] = ((math.log10(K) / (K * K - 1.0)) * K * K * 5.7169 + 0.66845) / (K - 1.0)
    return r


def appendix_2(d, hub_answer_yes=True):
    r = flange_factors(d)
    cat = d['category']
    B, C, g0, g1, t = d['flange_id'], d['bolt_circle'], d['g0'], d['g1'], d['flange_thickness']
    b, m, y = d['gasket_width'], d['gasket_m'], d['gasket_y']
    n, Ab, Sa, Sb, P, Me = (d['bolt_count'], d['bolt_area'], d['Sa'], d['Sb'], d['pressure'],
                            d['external_moment'])
    h0 = math.sqrt(B * g0)
    R = (C - B) * 0.5 - g1
    G = (d['gasket_id'] + d['gasket_od']) * 0.5
    r['hg'] = (C - G) * 0.5
    r['hd'] = r['ht'] = 0.0
    if cat == 1:
        r['hd'] = g1 * 0.5 + R
        r['ht'] = (g1 + r['hg'] + R) * 0.5
    elif cat == 2:
        r['hd'] = (C - B) * 0.5
        r['ht'] = (r['hd'] + r['hg']) * 0.5
    elif cat == 3:
        r['hd'] = (C - B) * 0.5
        r['ht'] = (C - G) * 0.5
    if r['f'] < 1.0:
        r['f'] = 1.0
    r['H'] = P * G * G * 0.785
    r['Hd'] = B * B * P * 0.785
    r['Ht'] = r['H'] - r['Hd']
    r['W_op'] = ((b * m * 6.28) + G * 0.785) * P * G
    r['Hg'] = r['W_op'] - r['H']
    Am1 = r['W_op'] / Sb
    Am2 = (b / Sa) * y * G * 3.14
    Am = max(Am1, Am2)
    r['Am'] = Am
    if n * Ab < Am:
        raise ValueError('bolt area')
    r['W_gs'] = (n * Ab + Am) * Sa * 0.5
    r['Sb_op'] = r['W_op'] / (n * Ab)
    r['Sb_gs'] = r['W_gs'] / (n * Ab)
    r['Mt'] = r['Ht'] * r['ht']
    r['Md'] = r['Hd'] * r['hd']
    r['Mg'] = r['Hg'] * r['hg']
    r['Mo_op'] = ((Me + r['Mg']) + r['Mt']) + r['Md']
    r['Mo_gs'] = r['W_gs'] * r['hg'] + Me
    F, V, T, U, Y, Z, f = r['F'], r['V'], r['T'], r['U'], r['Y'], r['Z'], r['f']
    hub = cat == 1 or (cat == 2 and hub_answer_yes)
    if cat != 3:
        e = F / h0
        dd = (g0 * g0 / V) * U * h0
        L = t * t * t / dd + (t * e + 1.0) / T
    for cond, M in (('op', r['Mo_op']), ('gs', r['Mo_gs'])):
        if hub:
            Sr = ((t * 1.33 * e + 1.0) / (t * t * B * L)) * M
            St = (M / (t * t * B)) * Y - Sr * Z
            Sh = (M / (g1 * g1 * B * L)) * f
        else:
            Sr = 0.0
            St = (M / (t * t * B)) * Y
            Sh = 0.0
        r['Sr_' + cond], r['St_' + cond], r['Sh_' + cond] = Sr, St, Sh
    return r


def appendix_y(d):
    r = flange_factors(d)
    cat = d['category']
    Aod, B, C, D, t, ts, hC = (d['flange_od'], d['flange_id'], d['bolt_circle'],
                               d['bolt_hole_diameter'], d['flange_thickness'],
                               d['spacer_thickness'], d['contact_distance'])
    g0, g1 = d['g0'], d['g1']
    n, N, db, Ab = d['bolt_count'], d['threaded_ends'], d['bolt_diameter'], d['bolt_area']
    b, y = d['gasket_width'], d['gasket_y']
    Ef, Eb, Sa, Sb, P, Me = d['Ef'], d['Eb'], d['Sa'], d['Sb'], d['pressure'], d['external_moment']
    R = (C - B) * 0.5 - g1
    G = (d['gasket_id'] + d['gasket_od']) * 0.5
    r['hg'] = (C - G) * 0.5
    if cat == 1:
        r['hd'] = g1 * 0.5 + R
        r['ht'] = (g1 + r['hg'] + R) * 0.5
        if r['f'] < 1.0:
            B1 = B + g1
            r['f'] = 1.0
        else:
            B1 = B + g0
    elif cat == 2:
        r['hd'] = (C - B) * 0.5
        r['ht'] = (r['hd'] + r['hg']) * 0.5
        B1 = B + g1
    else:
        r['hd'] = (C - B) * 0.5
        r['ht'] = (C - G) * 0.5
        B1 = B
    if g0 * 20.0 > B:
        h0 = math.sqrt(g0 * B1)
    else:
        h0 = math.sqrt(B * g0)
    F, V, Z, f = r['F'], r['V'], r['Z'], r['f']
    Fp = 0.0 if cat == 3 else (t * F + h0) * g0 * g0 / V
    a = ((C + Aod) / B1) * 0.5
    rho = (n / (C * PI)) * D
    beta = ((C + B1) / B1) * 0.5
    r['Hg'] = b * y * G * 3.14
    r['H'] = P * G * G * 0.785
    r['Hd'] = B * B * P * 0.785
    r['Ht'] = r['H'] - r['Hd']
    r['Mt'] = r['Ht'] * r['ht']
    r['Md'] = r['Hd'] * r['hd']
    r['Mg'] = r['Hg'] * r['hg']
    r['Mo_op'] = ((Me + r['Mg']) + r['Mt']) + r['Md']
    X = math.atan(math.sqrt((1 + rho) / (1 - rho))) / math.sqrt(1.0 - rho * rho)
    rB = ((2 * X - rho) * 2.0 - PI) / n
    JS = ((r['hd'] / beta) * 2.0 + hC / a) / B1 + rB * PI
    JP = ((r['hd'] / beta) + hC / a) / B1 + rB * PI
    r['Ms'] = -((r['Mo_op'] * Fp * JP) / (t * t * t + Fp * JS))
    r['theta_E'] = ((r['Mo_op'] * JP + r['Ms'] * JS) / (t * t * t * PI)) * 5.46
    r['Mh'] = r['Q'] = 0.0
    if cat != 3:
        r['Mh'] = ((g0 * g0 / (V * 5.46 * h0)) * g0 * r['theta_E']) * -PI * B1
        r['Q'] = ((g0 * g0 / (V * h0 * h0 * 2.73)) * g0 * F * r['theta_E']) * -PI * B1
    r['Hc'] = (r['Ms'] + r['Mo_op']) / hC
    r['W_op'] = (r['Hg'] + r['Hc']) + r['H']
    Am1 = r['W_op'] / Sb
    Am2 = (b / Sa) * y * G * 3.14
    r['Am'] = max(Am1, Am2)
    if n * Ab < r['Am']:
        raise ValueError('bolt area')
    length = float(N) * db * 0.5 + t * 2.0 + ts
    rE = Ef / Eb
    r['Sb_op'] = r['W_op'] / (n * Ab)
    r['Sb_gs'] = r['Sb_op'] - ((r['Ms'] + r['Mo_op']) * hC * hC * 1.159) / (t * t * t * rE * length * a * B1)
    r['Sr_gs'] = ((r['Ms'] + r['Mo_op']) / ((C * PI - n * D) * t * t)) * 6.0
    if cat in (1, 2):
        r['Sr_op'] = -((((t / (t * F + h0)) * F * 2.0 + 6.0) / (t * t * PI * B1)) * r['Ms'])
        r['St_op'] = (((t * F * Z * 2.0) / (t * F + h0) - 1.8) / (t * t * PI * B1)) * r['Ms'] + t * r['theta_E'] / B1
        base = (r['theta_E'] / ((g1 / g0) * (g1 / g0) * V * 0.91 * B1))
        r['Sh_op'] = base * f * h0 if cat == 1 else base * h0
    else:
        r['Sr_op'] = 0.0
        r['St_op'] = t * r['theta_E'] / B1
        r['Sh_op'] = 0.0
    # The report's rotation: radians, then degrees.
    r['theta'] = r['theta_E'] / Ef
    r['theta_deg'] = r['theta'] * 180.0 / PI
    return r


def ug34(d):
    r = {}
    dd = (d['gasket_id'] + d['gasket_od']) * 0.5
    C = d['head_factor']
    b, m, y, P = d['gasket_width'], d['gasket_m'], d['gasket_y'], d['pressure']
    n, Ab, Sa, Sb, Sf = d['bolt_count'], d['bolt_area'], d['Sa'], d['Sb'], d['Sf']
    r['hg'] = (d['bolt_circle'] - dd) * 0.5
    r['W_op'] = ((m * b * 6.28) + dd * 0.785) * P * dd
    Am1 = r['W_op'] / Sb
    Am2 = (y / Sa) * b * dd * 3.14
    r['Am'] = max(Am1, Am2)
    if n * Ab < r['Am']:
        raise ValueError('bolt area')
    r['W_gs'] = (n * Ab + r['Am']) * Sa * 0.5
    for i, E in enumerate((1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4)):
        r['t_op%d' % i] = math.sqrt((r['W_op'] / (dd * dd * Sf * dd * E)) * r['hg'] * 1.9 + (C / (Sf * E)) * P) * dd
        r['t_gs%d' % i] = math.sqrt((r['W_gs'] / (dd * dd * Sf * dd * E)) * r['hg'] * 1.9) * dd
    return r


def checks(kind, d, r):
    """The report's allowable-stress checks: (label, PASS?)."""
    Sf, Sn, Sa, Sb = d['Sf'], d['Sn'], d['Sa'], d['Sb']
    out = []
    if kind == 'flat':
        if d['category'] != 3:
            out.append(('hub', 1.5 * Sf > r['Sh_op'] and 1.5 * Sn > r['Sh_op']))
        else:
            out.append(('hub', 1.5 * Sf > r['Sh_op']))
        out += [('Sr@BC', r['Sr_gs'] < Sf), ('Sr@ID', r['Sr_op'] < Sf), ('St', r['St_op'] < Sf),
                ('Sr+Sh', (-2.0 * Sf + r['Sh_op']) + r['Sr_op'] < 0),
                ('St+Sh', (-2.0 * Sf + r['St_op']) + r['Sh_op'] < 0),
                ('Sbolt', r['Sb_op'] < Sb)]
    else:
        for cond, bolt_limit in (('op', Sb), ('gs', Sa)):
            Sh, Sr, St = r['Sh_' + cond], r['Sr_' + cond], r['St_' + cond]
            if d['category'] != 3:
                out.append((cond + ' hub', 1.5 * Sf > Sh and 1.5 * Sn > Sh))
            else:
                out.append((cond + ' hub', 1.5 * Sf > Sh))
            out += [(cond + ' Sr', Sr < Sf), (cond + ' St', St < Sf),
                    (cond + ' Sr+Sh', (-2.0 * Sf + Sh) + Sr < 0),
                    (cond + ' St+Sh', (-2.0 * Sf + St) + Sh < 0),
                    (cond + ' Sbolt', r['Sb_' + cond] < bolt_limit)]
    return out


# The report test designs.  Fields the worked examples leave open (bolt
# length, allowables of flange and hub, moduli for a raised face, ...) are
# the test's own choices; they only appear in the report's input listing and
# checks.
RAISED = dict(flange_od=20.0, flange_id=10.0, bolt_circle=17.0, bolt_hole_diameter=1.0,
              flange_thickness=2.0, g0=0.5, g1=1.0, hub_length=2.0, bolt_count=12,
              bolt_area=0.419, gasket_od=12.5, gasket_id=11.0, gasket_width=0.3, gasket_m=3.0,
              gasket_y=10000.0, Sa=25000.0, Sb=20000.0, Sf=17500.0, Sn=10000.0,
              pressure=300.0, external_moment=1000.0)
FLAT = dict(flange_od=20.0, flange_id=10.0, bolt_circle=17.0, bolt_hole_diameter=1.0,
            flange_thickness=2.0, spacer_thickness=0.25, contact_distance=1.25, g0=0.5, g1=1.0,
            hub_length=2.0, bolt_count=16, threaded_ends=2, bolt_diameter=0.875, bolt_area=1.5,
            gasket_od=12.5, gasket_id=11.0, gasket_width=0.3, gasket_y=10000.0, Ef=2.9e7,
            Eb=3.0e7, Sa=25000.0, Sb=20000.0, Sf=12500.0, Sn=10000.0, pressure=300.0,
            external_moment=1000.0)
BLIND = dict(gasket_od=12.5, gasket_id=11.0, bolt_circle=17.0, gasket_width=0.3, gasket_m=3.0,
             gasket_y=10000.0, bolt_count=12, bolt_area=3.0, Sa=25000.0, Sb=20000.0, Sf=17500.0,
             pressure=300.0, head_factor=0.3)

ORDER = ['f', 'F', 'V', 'T', 'U', 'Y', 'Z', 'K', 'hd', 'hg', 'ht', 'H', 'Hd', 'Hg', 'Ht', 'Hc',
         'Q', 'W_op', 'W_gs', 'Am', 'Md', 'Mg', 'Mt', 'Mo_op', 'Mo_gs', 'Mh', 'Ms', 'theta_E',
         'theta', 'theta_deg', 'Sr_op', 'St_op', 'Sh_op', 'Sb_op', 'Sr_gs', 'St_gs', 'Sh_gs',
         'Sb_gs'] + ['t_op%d' % i for i in range(7)] + ['t_gs%d' % i for i in range(7)]


def show(name, kind, d, r):
    print('== %s' % name)
    for key in ORDER:
        if key in r:
            v = r[key]
            print('  %-9s %-24r %%.0f=%-10.0f %%.3f=%-12.3f %%.3g=%.3g' % (key, v, v, v, v))
    if kind != 'blind':
        for label, ok in checks(kind, d, r):
            print('  check %-10s %s' % (label, 'PASS' if ok else 'FAIL'))


def main():
    cases = [
        ('raised face, category 1', 'raised', dict(RAISED, category=1), True),
        ('raised face, category 3', 'raised', dict(RAISED, category=3), True),
        ('raised face, category 2, hub Yes', 'raised', dict(RAISED, category=2), True),
        ('raised face, category 2, hub No', 'raised', dict(RAISED, category=2), False),
        ('flat face, category 1', 'flat', dict(FLAT, category=1), None),
        ('flat face, category 3', 'flat', dict(FLAT, category=3), None),
        ('blind flange', 'blind', BLIND, None),
    ]
    for name, kind, d, hub_yes in cases:
        if kind == 'raised':
            r = appendix_2(d, hub_answer_yes=hub_yes)
        elif kind == 'flat':
            r = appendix_y(d)
        else:
            r = ug34(d)
        show(name, kind, d, r)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
# Independent check calculation of the flange-analysis engine (flange factors,
# the raised-face, flat-face and blind-flange analyses).
#
# Written apart from the C++ engine and sharing no code with it: a plain
# transcription of the analysis steps, with their decimal constants and their
# order of operations.  Python floats are IEEE doubles and every expression
# keeps the written association (left to right for + - * /), so on an IEEE
# machine its values agree with the engine's to the last bit.  The analysis
# tests take their hex-float expectations (the "to the bit" tables) from the
# output of this script; rerun it to reproduce them.
#
# It models the completed runs and the written guards only; the stops the
# engine adds for values no formula can use (a NaN, a negative root, missing
# ring factors, a negative bore) are not modelled.
#
# Usage:
#   tools/engine_check_calc.py            every case: each slot as repr and hex
#   tools/engine_check_calc.py --cpp NAME the nonzero slots of case NAME as
#                                         C++ table rows {"slot", &r::slot, hex}
import math, sys

def factors(d, r, log):
    cat = d['flange_category']; g0 = d['g0']; g1 = d['g1']; h = d['hub_length']
    B = d['flange_id']; Aod = d['flange_od']
    if cat == 1 and g1 == g0:
        r['factor_f'] = 1.0; r['factor_F'] = 0.90892; r['factor_V'] = 0.550103
    elif cat == 3:
        pass
    else:
        if B == 0.0 or h == 0.0 or g1 == 0.0 or g0 == 0.0:
            log.append(('message', 'stdout', 'Insufficient data: check flange dimensions!'))
            return
        A = g1 / g0 - 1.0
        h0 = math.sqrt(g0 * B)
        x = h / h0
        C = (x * x) * (x * x) * 43.68
        A13 = (A + 1) * (A + 1) * (A + 1)
        C1 = A * 0.0833333 + 0.3333333
        C2 = A * 0.0505952 + 0.1190476
        C3 = A * 0.0027778 + 0.0047619
        C4 = (A * 3.0 + 1.0) / C + A * 0.0117063 + 0.0305556
        C5 = A * 0.0049603 - A13 / C + 0.0111111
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
        sq = lambda v: v * v
        C16 = 2.0 * C8 * C3 * C2 - (sq(C8) * C1 + C12 * sq(C2) + C7 * sq(C3)) + C12 * C7 * C1
        C17 = ((C13 * C2 + C9 * C3) * C8 - (C13 * C7 * C3 + C12 * C9 * C2 + sq(C8) * C4) + C12 * C7 * C4) / C16
        C18 = ((C14 * C2 + C10 * C3) * C8 - (C14 * C7 * C3 + C12 * C10 * C2 + sq(C8) * C5) + C12 * C7 * C5) / C16
        C19 = ((C15 * C2 + C11 * C3) * C8 - (C15 * C7 * C3 + C12 * C11 * C2 + sq(C8) * C6) + C12 * C7 * C6) / C16
        C20 = ((C13 * C2 + C8 * C4) * C3 - (C13 * C8 * C1 + C12 * C4 * C2 + C9 * sq(C3)) + C12 * C9 * C1) / C16
        C21 = ((C14 * C2 + C8 * C5) * C3 - (C14 * C8 * C1 + C12 * C5 * C2 + C10 * sq(C3)) + C12 * C10 * C1) / C16
        C22 = ((C15 * C2 + C8 * C6) * C3 - (C15 * C8 * C1 + C12 * C6 * C2 + C11 * sq(C3)) + C12 * C11 * C1) / C16
        C23 = ((C9 * C3 + C8 * C4) * C2 - (C9 * C8 * C1 + C13 * sq(C2) + C7 * C4 * C3) + C13 * C7 * C1) / C16
        C24 = ((C10 * C3 + C8 * C5) * C2 - (C10 * C8 * C1 + C14 * sq(C2) + C7 * C5 * C3) + C14 * C7 * C1) / C16
        C25 = ((C8 * C6 + C11 * C3) * C2 - (C11 * C8 * C1 + C15 * sq(C2) + C7 * C6 * C3) + C15 * C7 * C1) / C16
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
        E6 = A * -0.0138889 - ((3.0 / C + 0.0277778) * A + 0.0583333) * C36 - ((0.0083333 * A + 1 / C) + 0.0166667) * C37 - 0.025 + E5
        q = math.sqrt(math.sqrt(C)); qi = math.sqrt(math.sqrt(1 / C))
        if cat == 1:
            f = C36 / (A + 1.0)
            if f < 1.0: f = 1.0
            r['factor_f'] = f
            r['factor_F'] = -(E6 / ((q * A13 / C) * 0.7779637))
            r['factor_V'] = E4 / ((qi * A13) * 1.285407)
        elif cat == 2:
            r['factor_f'] = 1.0
            N = ((A * 0.1666667 + 0.5) * C18 + (A * 0.0095238 + 0.0142857) * C24 + (A * 0.1309524 + 0.25) * C21) - (0.0138889 * A + 0.025)
            r['factor_F'] = -(N / ((q * A13 / C) * 0.7779637))
            r['factor_V'] = ((-1.5 * C21 - C24 * 0.2) - C18 + 0.25) / ((qi * A13) * 1.285407)
    if B == 0.0:
        log.append(('message', 'stdout', 'Insufficient data: check flange dimensions!'))
        return
    K = Aod / B
    r['factor_K'] = K
    r['factor_Z'] = (K * K + 1.0) / (K * K - 1.0)
    r['factor_T'] = ((math.log10(K) * 8.55246 + 1.0) * K * K - 1.0) / ((1.9448 * K * K + 1.0472) * (K - 1.0))
    r['factor_U'] = ((math.log10(K) * 8.55246 + 1.0) * K * K - 1.0) / ((K * K - 1.0) * (K - 1.0) * 1.36136)
    r['factor_Y'] = ((math.log10(K) / (K * K - 1.0)) * K * K * 5.7169 + 0.66845) / (K - 1.0)

BOLT_LINES = ["The REQUIRED bolt area is greater", "than the available bolt area.    "]

def app2(d, r, log, answers):
    cat = d['flange_category']; B = d['flange_id']; C = d['bolt_circle']
    g0 = d['g0']; g1 = d['g1']; t = d['flange_thickness']; b = d['gasket_width']
    m = d['gasket_m']; y = d['gasket_y']; n = float(d['bolt_count']); Ab = d['bolt_area']
    Sa = d['bolt_allowable_ambient']; Sb = d['bolt_allowable_design']; P = d['pressure']; Me = d['Me']
    h0 = math.sqrt(B * g0)
    R = (C - B) * 0.5 - g1
    G = (d['gasket_id'] + d['gasket_od']) * 0.5
    r['hg'] = (C - G) * 0.5
    if cat == 1:
        r['hd'] = g1 * 0.5 + R; r['ht'] = (g1 + r['hg'] + R) * 0.5
    elif cat == 2:
        r['hd'] = (C - B) * 0.5; r['ht'] = (r['hd'] + r['hg']) * 0.5
    elif cat == 3:
        r['hd'] = (C - B) * 0.5; r['ht'] = (C - G) * 0.5
    if r['factor_f'] < 1.0: r['factor_f'] = 1.0
    r['H'] = P * G * G * 0.785; r['Hd'] = B * B * P * 0.785; r['Ht'] = r['H'] - r['Hd']
    r['W_op'] = ((b * m * 6.28) + G * 0.785) * P * G
    r['Hg'] = r['W_op'] - r['H']
    if Sa == 0.0 or Sb == 0.0:
        log.append(('message', 'none', 'Insufficient data: check material properties Sa & Sb!')); return 0
    Am1 = r['W_op'] / Sb; Am2 = (b / Sa) * y * G * 3.14; Am = max(Am1, Am2)
    if n * Ab < Am:
        log.append(('dialog', 'none', 13, 23, BOLT_LINES, ['Ignore/I', 'Stop/S']))
        if answers.pop(0) != 'I': return 0
    r['W_gs'] = (n * Ab + Am) * Sa * 0.5
    if n == 0 or Ab == 0.0:
        log.append(('message', 'none', 'Insufficient data: check bolt data N & Ab!')); return 0
    r['Sb_op'] = r['W_op'] / (n * Ab); r['Sb_gs'] = r['W_gs'] / (n * Ab)
    r['Mt'] = r['Ht'] * r['ht']; r['Md'] = r['Hd'] * r['hd']; r['Mg'] = r['Hg'] * r['hg']
    r['Mo_op'] = ((Me + r['Mg']) + r['Mt']) + r['Md']
    r['Mo_gs'] = r['W_gs'] * r['hg'] + Me
    F = r['factor_F']; V = r['factor_V']; T = r['factor_T']; U = r['factor_U']; Y = r['factor_Y']; Z = r['factor_Z']; f = r['factor_f']
    if cat != 3:
        if h0 == 0.0:
            log.append(('message', 'none', 'Insufficient data: check flange dimensions B & G0!')); return 0
        e = F / h0
        if T == 0.0 or V == 0.0:
            log.append(('message', 'stderr', 'Insufficient data: check flange dimension T!')); return 0
        dd = (g0 * g0 / V) * U * h0
        L = t * t * t / dd + (t * e + 1.0) / T
    def hub(M):
        Sr = ((t * 1.33 * e + 1.0) / (t * t * B * L)) * M
        St = (M / (t * t * B)) * Y - Sr * Z
        Sh = (M / (g1 * g1 * B * L)) * f
        return Sr, St, Sh
    def ring(M):
        return 0.0, (M / (t * t * B)) * Y, 0.0
    if cat == 1: form = hub
    elif cat == 2:
        log.append(('dialog', 'none', 13, 23, ["Do you want to consider the     ", "strengthening effect of the hub?"], ['Yes/Y', 'No/N']))
        form = hub if answers.pop(0) == 'Y' else ring
    else: form = ring
    r['Sr_op'], r['St_op'], r['Sh_op'] = form(r['Mo_op'])
    r['Sr_gs'], r['St_gs'], r['Sh_gs'] = form(r['Mo_gs'])
    return 1

PI = 3.141593
def appy(d, r, log, answers):
    cat = d['flange_category']; A = d['flange_od']; B = d['flange_id']; C = d['bolt_circle']
    D = d['bolt_hole_diameter']; t = d['flange_thickness']; ts = d['spacer_thickness']; hC = d['contact_distance']
    g0 = d['g0']; g1 = d['g1']; n = float(d['bolt_count']); N = float(d['threaded_ends']); db = d['bolt_diameter']
    Ab = d['bolt_area']; b = d['gasket_width']; y = d['gasket_y']; Ef = d['flange_modulus']; Eb = d['bolt_modulus']
    Sa = d['bolt_allowable_ambient']; Sb = d['bolt_allowable_design']; P = d['pressure']; Me = d['Me']
    R = (C - B) * 0.5 - g1; G = (d['gasket_id'] + d['gasket_od']) * 0.5; r['hg'] = (C - G) * 0.5
    if cat == 1:
        r['hd'] = g1 * 0.5 + R; r['ht'] = (g1 + r['hg'] + R) * 0.5
        if r['factor_f'] < 1.0: B1 = B + g1; r['factor_f'] = 1.0
        else: B1 = B + g0
    elif cat == 2:
        r['hd'] = (C - B) * 0.5; r['ht'] = (r['hd'] + r['hg']) * 0.5; B1 = B + g1
    elif cat == 3:
        r['hd'] = (C - B) * 0.5; r['ht'] = (C - G) * 0.5; B1 = B
    else: B1 = B
    h0 = math.sqrt(g0 * B1) if g0 * 20.0 > B else math.sqrt(B * g0)
    F = r['factor_F']; V = r['factor_V']; Z = r['factor_Z']; f = r['factor_f']
    if cat == 3: Fp = 0.0
    else:
        if V == 0.0:
            log.append(('message', 'none', 'Division by zero: flange parameter V')); return 0
        Fp = (t * F + h0) * g0 * g0 / V
    if B1 == 0.0:
        log.append(('message', 'none', 'Insufficient data: check flange dimensions B & G0!')); return 0
    a = ((C + A) / B1) * 0.5
    if C == 0.0:
        log.append(('message', 'none', 'Insufficient data: check flange dimension C!')); return 0
    rho = (n / (C * PI)) * D
    beta = ((C + B1) / B1) * 0.5
    r['Hg'] = b * y * G * 3.14; r['H'] = P * G * G * 0.785; r['Hd'] = B * B * P * 0.785; r['Ht'] = r['H'] - r['Hd']
    r['Mt'] = r['Ht'] * r['ht']; r['Md'] = r['Hd'] * r['hd']; r['Mg'] = r['Hg'] * r['hg']
    r['Mo_op'] = ((Me + r['Mg']) + r['Mt']) + r['Md']
    X = math.atan(math.sqrt((1 + rho) / (1 - rho))) / math.sqrt(1.0 - rho * rho)
    rB = ((2 * X - rho) * 2.0 - PI) / n
    JS = ((r['hd'] / beta) * 2.0 + hC / a) / B1 + rB * PI
    JP = ((r['hd'] / beta) + hC / a) / B1 + rB * PI
    r['Ms'] = -((r['Mo_op'] * Fp * JP) / (t * t * t + Fp * JS))
    r['theta_E'] = ((r['Mo_op'] * JP + r['Ms'] * JS) / (t * t * t * PI)) * 5.46
    if cat != 3:
        r['Mh'] = ((g0 * g0 / (V * 5.46 * h0)) * g0 * r['theta_E']) * -PI * B1
        r['Q'] = ((g0 * g0 / (V * h0 * h0 * 2.73)) * g0 * F * r['theta_E']) * -PI * B1
    if hC == 0.0:
        log.append(('message', 'none', 'Insufficient data: check flange dimension Hc!')); return 0
    r['Hc'] = (r['Ms'] + r['Mo_op']) / hC
    r['W_op'] = (r['Hg'] + r['Hc']) + r['H']
    if Sa == 0.0 or Sb == 0.0:
        log.append(('message', 'none', 'Insufficient data: check material properties Sa & Sb!')); return 0
    Am1 = r['W_op'] / Sb; Am2 = (b / Sa) * y * G * 3.14; Am = max(Am1, Am2)
    if n * Ab < Am:
        log.append(('dialog', 'stderr', 13, 23, BOLT_LINES, ['Ignore/I', 'Stop/S']))
        if answers.pop(0) != 'I': return 0
    l = N * db * 0.5 + t * 2.0 + ts
    if Eb == 0.0:
        log.append(('message', 'none', 'Insufficient data: check material property Eb!')); return 0
    rE = Ef / Eb
    r['Sb_op'] = r['W_op'] / (n * Ab)
    r['Sb_gs'] = r['Sb_op'] - ((r['Ms'] + r['Mo_op']) * hC * hC * 1.159) / (t * t * t * rE * l * a * B1)
    r['Sr_gs'] = ((r['Ms'] + r['Mo_op']) / ((C * PI - n * D) * t * t)) * 6.0
    Ms = r['Ms']; th = r['theta_E']
    if cat in (1, 2):
        r['Sr_op'] = -((((t / (t * F + h0)) * F * 2.0 + 6.0) / (t * t * PI * B1)) * Ms)
        r['St_op'] = (((t * F * Z * 2.0) / (t * F + h0) - 1.8) / (t * t * PI * B1)) * Ms + t * th / B1
        if cat == 1:
            r['Sh_op'] = (th / ((g1 / g0) * (g1 / g0) * V * 0.91 * B1)) * f * h0
        else:
            r['Sh_op'] = (th / ((g1 / g0) * (g1 / g0) * V * 0.91 * B1)) * h0
    else:
        r['Sr_op'] = 0.0; r['St_op'] = t * th / B1; r['Sh_op'] = 0.0
    return 1

EFF = [1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4]
def ug34(d, r, log, answers, C):
    b = d['gasket_width']; m = d['gasket_m']; y = d['gasket_y']; n = float(d['bolt_count']); Ab = d['bolt_area']
    Sa = d['bolt_allowable_ambient']; Sb = d['bolt_allowable_design']; Sf = d['flange_allowable']; P = d['pressure']
    dd = (d['gasket_id'] + d['gasket_od']) * 0.5
    log.append(('head_factor', 0.3))
    if C < 0.25 or C > 0.3:
        log.append(('message', 'none', 'Incorrect value of C entered!')); return 0
    r['hg'] = (d['bolt_circle'] - dd) * 0.5
    r['W_op'] = ((m * b * 6.28) + dd * 0.785) * P * dd
    if Sa == 0.0 or Sb == 0.0:
        log.append(('message', 'none', 'Insufficient data: check material properties Sa & Sb!')); return 0
    Am1 = r['W_op'] / Sb; Am2 = (y / Sa) * b * dd * 3.14; Am = max(Am1, Am2)
    if n * Ab < Am:
        log.append(('dialog', 'none', 13, 23, BOLT_LINES, ['Ignore/I', 'Stop/S']))
        if answers.pop(0) != 'I': return 0
    r['W_gs'] = (n * Ab + Am) * Sa * 0.5
    for i, E in enumerate(EFF):
        r['t_op%d' % i] = math.sqrt((r['W_op'] / (dd * dd * Sf * dd * E)) * r['hg'] * 1.9 + (C / (Sf * E)) * P) * dd
        r['t_gs%d' % i] = math.sqrt((r['W_gs'] / (dd * dd * Sf * dd * E)) * r['hg'] * 1.9) * dd
    return 1

SLOTS = ['W_op','W_gs','H','Hd','Hg','Ht','Hc','Q','hd','hg','ht','Md','Mg','Mt','Mo_op','Mo_gs','Mh','Ms',
         'Sr_op','St_op','Sh_op','Sb_op','Sr_gs','St_gs','Sh_gs','Sb_gs','theta_E','factor_f','factor_F','factor_V',
         'factor_T','factor_U','factor_Y','factor_Z','factor_K'] + ['t_op%d' % i for i in range(7)] + ['t_gs%d' % i for i in range(7)]

FIELDS = ['flange_type','flange_category','g0','g1','hub_length','flange_od','flange_id','bolt_circle','bolt_hole_diameter',
          'flange_thickness','spacer_thickness','contact_distance','bolt_count','threaded_ends','bolt_diameter','bolt_length',
          'bolt_area','gasket_od','gasket_id','gasket_width','gasket_m','gasket_y','flange_modulus','bolt_modulus',
          'flange_allowable','hub_allowable','bolt_allowable_ambient','bolt_allowable_design','pressure','Me','C']

def base():
    return {k: 0 if k in ('flange_type','flange_category','bolt_count','threaded_ends') else 0.0 for k in FIELDS}

RF = dict(flange_type=2, flange_category=1, flange_od=20.0, flange_id=10.0, bolt_circle=17.0, bolt_hole_diameter=1.0,
          flange_thickness=2.0, g0=0.5, g1=1.0, hub_length=2.0, bolt_count=12, bolt_area=0.419, gasket_od=12.5,
          gasket_id=11.0, gasket_width=0.3, gasket_m=3.0, gasket_y=10000.0, bolt_allowable_ambient=25000.0,
          bolt_allowable_design=20000.0, pressure=300.0, Me=1000.0)
FF = dict(flange_type=1, flange_category=1, flange_od=20.0, flange_id=10.0, bolt_circle=17.0, bolt_hole_diameter=1.0,
          flange_thickness=2.0, spacer_thickness=0.25, contact_distance=1.25, g0=0.5, g1=1.0, hub_length=2.0,
          bolt_count=16, threaded_ends=2, bolt_diameter=0.875, bolt_area=1.5, gasket_od=12.5, gasket_id=11.0,
          gasket_width=0.3, gasket_y=10000.0, flange_modulus=2.9e7, bolt_modulus=3.0e7, bolt_allowable_ambient=25000.0,
          bolt_allowable_design=20000.0, pressure=300.0, Me=1000.0)
BL = dict(flange_type=0, flange_od=20.0, flange_id=10.0, bolt_circle=17.0, bolt_hole_diameter=1.0, flange_thickness=2.0,
          gasket_od=12.5, gasket_id=11.0, gasket_width=0.3, gasket_m=3.0, gasket_y=10000.0, bolt_count=12, bolt_area=3.0,
          bolt_allowable_ambient=25000.0, bolt_allowable_design=20000.0, flange_allowable=17500.0, pressure=300.0, C=0.3)

def design(b, answers='', **kw):
    d = base(); d.update(b); d.update(kw); return d, answers

CASES = {
    'rf_cat1': design(RF),
    'rf_cat3': design(RF, flange_category=3),
    'rf_cat2_yes': design(RF, 'Y', flange_category=2),
    'rf_cat2_no': design(RF, 'N', flange_category=2),
    'rf_cat1_taper': design(RF, g0=0.4, g1=1.2, hub_length=1.0),
    'rf_cat2_taper_yes': design(RF, 'Y', flange_category=2, g0=0.4, g1=1.2, hub_length=1.0),
    'rf_cat1_uniform': design(RF, g1=0.5),
    'rf_cat1_ignore': design(RF, 'I', bolt_area=0.3, Me=-2500.0),
    'rf_cat0': design(RF, flange_category=0),
    'ff_cat1': design(FF),
    'ff_cat3': design(FF, flange_category=3),
    'ff_cat2': design(FF, flange_category=2),
    'ff_cat1_taper': design(FF, g0=0.6, g1=1.2, hub_length=1.0),
    'ff_cat3_ignore': design(FF, 'I', flange_category=3, bolt_area=0.9, Me=0.0),
    'ff_cat3_noMe': design(FF, flange_category=3, Me=0.0),
    'ff_cat1_uniform': design(FF, g1=0.5),
    'bl': design(BL),
    'bl_025': design(BL, C=0.25),
    'bl_ignore': design(BL, 'I', bolt_area=0.3),
    'bl_bad': design(BL, C=0.2),
    # Further cases the analysis tests use.
    'rf_cat1_me0': design(RF, Me=0.0),
    'rf_cat1_me_neg': design(RF, Me=-1000.0),
    'rf_cat1_undersized': design(RF, 'I', bolt_area=0.3),
    'ff_cat1_me0': design(FF, Me=0.0),
    'ff_cat1_g0_above': design(FF, g0=0.5000001),
    'ff_cat1_undersized': design(FF, 'I', bolt_area=1.0),
    'bl_changed_ring': design(BL, flange_thickness=7.0, flange_od=30.0, flange_id=5.0, g0=1.0,
                              g1=2.0, hub_length=3.0, flange_category=2, Me=12345.0),
}

def run(d, answers):
    r = {k: 0.0 for k in SLOTS}; log = []; ans = list(answers)
    if d['flange_type'] == 0:
        ok = ug34(d, r, log, ans, d['C'])
    else:
        factors(d, r, log)
        ok = (appy if d['flange_type'] == 1 else app2)(d, r, log, ans)
    return ok, r, log

def cpp_rows(name):
    ok, r, log = run(*CASES[name])
    print('// %s: analysis answers %d' % (name, ok))
    for k in SLOTS:
        if k.startswith('t_') or (r[k] == 0.0 and not math.copysign(1.0, r[k]) < 0):
            continue
        print('    {"%s", &r::%s, %s},' % (k, k, r[k].hex()))
    for column, prefix in (('t_required_op', 't_op'), ('t_required_gs', 't_gs')):
        values = [r['%s%d' % (prefix, i)] for i in range(7)]
        if any(values):
            print('    // %s: {%s}' % (column, ', '.join(v.hex() for v in values)))

if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--cpp':
        cpp_rows(sys.argv[2])
        sys.exit(0)
    for name, (d, answers) in CASES.items():
        ok, r, log = run(d, answers)
        print('CASE', name, ok)
        for entry in log: print('LOG', repr(entry))
        for k in SLOTS: print('%s %s %s' % (k, repr(r[k]), r[k].hex()))

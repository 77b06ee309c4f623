#!/usr/bin/env python3
# Independent check calculation of the flange rigidity index J (ASME VIII-1
# Appendix 2, 2-14) that qmr report --rigidity appends.
#
# Written apart from the C++ code and sharing none of it.  The flange
# factors and the two total moments come from the check calculation of the
# engine beside this script (engine_check_calc.py); J is transcribed here from
# the code's formulas with KI = 0.3 and KL = 0.2:
#   integral flange          J = 52.14 V M0 / (L E g0^2 KI h0)
#   loose flange with hub    J = 52.14 VL M0 / (L E g0^2 KL h0)
#   without hub, lap joint   J = 109.4 M0 / (E t^3 KL ln K)
# with h0 = sqrt(B g0), e = F / h0, d = (U / V) h0 g0^2 and
# L = (t e + 1) / T + t^3 / d, each evaluated in the association the
# analysis uses for its own h0, d and L, so that on an IEEE machine the
# values agree with qmr's to the last bit.  M0 is the magnitude of the
# operating moment Mo (E at design temperature) and of the gasket-seating
# moment (E at ambient temperature).
#
# Usage: tools/rigidity_check_calc.py   every case: J operating and gasket
#                                       seating, as repr and hex
import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import engine_check_calc as engine

KI = 0.3
KL = 0.2

def rigidity(d, r, hub, E):
    cat = d['flange_category']; t = d['flange_thickness']; g0 = d['g0']; B = d['flange_id']
    F = r['factor_F']; V = r['factor_V']; T = r['factor_T']; U = r['factor_U']; K = r['factor_K']
    def J(M0, E):
        M0 = abs(M0)
        if cat == 3 or (cat == 2 and not hub):
            return 109.4 * M0 / (E * t * t * t * KL * math.log(K))
        h0 = math.sqrt(B * g0)
        e = F / h0
        dd = (g0 * g0 / V) * U * h0
        L = t * t * t / dd + (t * e + 1.0) / T
        k = KI if cat == 1 else KL
        return 52.14 * V * M0 / (L * E * g0 * g0 * k * h0)
    return J(r['Mo_op'], E[0]), J(r['Mo_gs'], E[1])

# The raised-face examples (examples/*.qmr, run with --moment 1000), each
# with one modulus for both temperatures and with two.
EXAMPLES = {
    'raised_face_integral': (engine.CASES['rf_cat1'], True),
    'raised_face_loose_hub': (engine.CASES['rf_cat2_yes'], True),
    'raised_face_loose_no_hub': (engine.CASES['rf_cat2_no'], False),
    'raised_face_lap_joint': (engine.CASES['rf_cat3'], False),
    'raised_face_integral_taper': (engine.CASES['rf_cat1_taper'], True),
    # An external moment that turns both total moments negative.
    'raised_face_integral_negative_moment': (engine.design(engine.RF, Me=-500000.0), True),
}
MODULI = [(27.9e6, 27.9e6), (27.9e6, 29.4e6), (2.9e7, 2.9e7)]

if __name__ == '__main__':
    for name, ((d, answers), hub) in EXAMPLES.items():
        ok, r, log = engine.run(d, answers)
        assert ok == 1, name
        for E in MODULI:
            op, gs = rigidity(d, r, hub, E)
            print('%s E=%r,%r J_op %r %s J_gs %r %s' % (name, E[0], E[1], op, op.hex(), gs, gs.hex()))

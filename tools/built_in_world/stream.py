"""The designer's own random stream, so that a seed gives the same building on every Python.

The building was first designed with the Mersenne Twister (MT19937) seeded from a whole
number, and with the ways of drawing below; they are written out here, step for step, so that
the design no longer rests on the standard library keeping its stream as it is.
"""

from bisect import bisect
from itertools import accumulate
from math import ceil, log

_N, _M = 624, 397
_MASK32 = 0xFFFFFFFF
_UPPER, _LOWER = 0x80000000, 0x7FFFFFFF
_MATRIX_A = 0x9908B0DF


class Stream:
    """MT19937: 624 words of state, one 32-bit word a draw."""

    def __init__(self, seed):
        self._words = _state_from_seed(seed)
        self._next = _N

    def word(self):
        """The next 32-bit word."""
        if self._next >= _N:
            _twist(self._words)
            self._next = 0
        y = self._words[self._next]
        self._next += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        return y ^ (y >> 18)

    def fraction(self):
        """A number in [0, 1) with 53 random bits: 27 from one word, 26 from the next."""
        high, low = self.word() >> 5, self.word() >> 6
        return (high * 67108864.0 + low) * (1.0 / 9007199254740992.0)

    def below(self, n):
        """A whole number in [0, n): the top bits of a word, drawn again while too large."""
        bits = n.bit_length()
        value = self._bits(bits)
        while value >= n:
            value = self._bits(bits)
        return value

    def weighted(self, choices, weights):
        """One of the choices, each as likely as its weight."""
        totals = list(accumulate(weights))
        return choices[bisect(totals, self.fraction() * (totals[-1] + 0.0), 0, len(choices) - 1)]

    def shuffle(self, items):
        """Puts the list in a random order in place, from its end to its start."""
        for i in reversed(range(1, len(items))):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]

    def sample(self, items, k):
        """k different members of the list in the order drawn. A short list is drawn from a
        shrinking pool, a long one by drawing places until an unused one comes up."""
        n = len(items)
        if not 0 <= k <= n:
            raise ValueError("a sample larger than the list")
        pool_limit = 21
        if k > 5:
            pool_limit += 4 ** ceil(log(k * 3, 4))
        chosen = []
        if n <= pool_limit:
            pool = list(items)
            for i in range(k):
                j = self.below(n - i)
                chosen.append(pool[j])
                pool[j] = pool[n - i - 1]
        else:
            used = set()
            for _ in range(k):
                j = self.below(n)
                while j in used:
                    j = self.below(n)
                used.add(j)
                chosen.append(items[j])
        return chosen

    def _bits(self, k):
        return self.word() >> (32 - k) if k else 0


def _state_from_words(seed_word):
    words = [seed_word]
    for i in range(1, _N):
        words.append((1812433253 * (words[-1] ^ (words[-1] >> 30)) + i) & _MASK32)
    return words


def _state_from_seed(seed):
    """The state for a whole-number seed: its 32-bit pieces, lowest first, mixed into a
    fixed starting state."""
    key = []
    rest = abs(seed)
    while True:
        key.append(rest & _MASK32)
        rest >>= 32
        if not rest:
            break
    words = _state_from_words(19650218)
    i, j = 1, 0
    for _ in range(max(_N, len(key))):
        words[i] = ((words[i] ^ ((words[i - 1] ^ (words[i - 1] >> 30)) * 1664525))
                    + key[j] + j) & _MASK32
        i, j = i + 1, j + 1
        if i >= _N:
            words[0] = words[_N - 1]
            i = 1
        if j >= len(key):
            j = 0
    for _ in range(_N - 1):
        words[i] = ((words[i] ^ ((words[i - 1] ^ (words[i - 1] >> 30)) * 1566083941)) - i) & _MASK32
        i += 1
        if i >= _N:
            words[0] = words[_N - 1]
            i = 1
    words[0] = 0x80000000
    return words


def _twist(words):
    for i in range(_N):
        y = (words[i] & _UPPER) | (words[(i + 1) % _N] & _LOWER)
        words[i] = words[(i + _M) % _N] ^ (y >> 1) ^ (_MATRIX_A if y & 1 else 0)

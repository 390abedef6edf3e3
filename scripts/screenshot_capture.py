# Fills provision 37 of an imported rice-standard collection the way an analyst decomposes it:
# "The levels of additives and pesticide residues and other contaminants shall not exceed the maximum
# limits permitted in the country of destination."
import re, sys

path, number = sys.argv[1], int(sys.argv[2])
text = open(path, encoding='utf-8').read()
containers = list(re.finditer(r'<provisionContainer\b.*?</provisionContainer>', text, re.S))
c = containers[number - 1]
body = c.group(0)

def slot(tag, particle, words):
    return ('<%s><particle>%s</particle><property termID="" /><internalLink /><property termID="" />'
            '<internalLink /><property termID="" /><%s termID="">%s</%s></%s>') % (tag, particle, tag, words, tag, tag)

empty_system = re.search(r'<system>.*?</system>', body, re.S).group(0)
system = ('<system>' + slot('subject', 'The', 'levels') + '<predicate termID="">of</predicate>'
          + slot('object', '', 'additives, pesticide residues and other contaminants') + '</system>')
body = body.replace(empty_system, system, 1)
body = body.replace('<modalverb termID="" />', '<modalverb termID="">shall</modalverb>', 1)
empty_performance = re.search(r'<actionPerformance>.*?</actionPerformance>', body, re.S).group(0)
performance = ('<actionPerformance><mainverb termID="">not exceed</mainverb><performance>'
               + slot('subject', '', '') .replace('<subject termID=""></subject>', '<subject termID="" />')
               + '<predicate termID="" />'
               + slot('object', 'the', 'maximum limits permitted in the country of destination')
               + '</performance></actionPerformance>')
body = body.replace(empty_performance, performance, 1)
body = body.replace('<particle></particle>', '<particle />')
flags = {'language': 'en', 'governing': '1', 'requirement': '1', 'constraint': '1', 'quality': '1', 'health': '1'}
meta_end = body.index('<originalElement')
meta = body[:meta_end]
meta = meta.replace('language=""', 'language="en"', 1)
for name, value in flags.items():
    if name != 'language':
        meta = re.sub(r'\b%s="0"' % name, '%s="%s"' % (name, value), meta, count=1)
body = meta + body[meta_end:]
open(path, 'w', encoding='utf-8').write(text[:c.start()] + body + text[c.end():])

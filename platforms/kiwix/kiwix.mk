# Kiwix: the browser build's single files as one ZIM archive, for offline
# libraries (Kiwix, Internet-in-a-Box), written by our own maker on libzim's
# writer and checked as a library uses it. Included by the Makefile.
#   make zim          build/kiwix/fieldline_mul_all_YYYY-MM.zim (the month of the last commit)
#   make check-kiwix  the archive made again the same; zimcheck, its size and metadata; served by
#                     kiwix-serve, the pointer table in Chromium, Firefox and WebKit on the English
#                     and Arabic pages, the file of every language and its chooser; in the desktop
#                     reader under Xvfb, the pointer table read from the screen
KIWIX := platforms/kiwix
MAKE_ZIM := build/kiwix/make_zim
ZIM_NEEDS := c++=g++ pkg-config=pkg-config libzim.pc=libzim-dev nettle.pc=nettle-dev
# The engines as the browser test has them; the catalogue of language codes
# the metadata is held to.
KIWIX_CHECK_NEEDS := zimcheck=zim-tools zimdump=zim-tools kiwix-serve=kiwix-tools kiwix-desktop=kiwix \
	Xvfb=xvfb xdotool=xdotool import=imagemagick node=nodejs npm=npm \
	$(ENGINE_NEEDS_chromium) $(ENGINE_NEEDS_firefox) $(ENGINE_NEEDS_webkit) \
	/usr/share/iso-codes/json/iso_639-3.json=iso-codes

.PHONY: zim check-kiwix

$(MAKE_ZIM): $(KIWIX)/make_zim.cpp
	scripts/require.sh $(ZIM_NEEDS)
	mkdir -p $(@D)
	c++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Wconversion $< $$(pkg-config --cflags --libs libzim nettle) -o $@

# Only this month's archive is left in the folder.
zim: build-web $(MAKE_ZIM)
	rm -f build/kiwix/*.zim
	$(MAKE_ZIM) build/web/offline platforms/linux/icons/48.png build/kiwix

check-kiwix: zim
	scripts/require.sh $(KIWIX_CHECK_NEEDS)
	cd $(WEB) && npm ci --omit=dev --no-audit --no-fund --loglevel=error
	$(KIWIX)/check.sh $(MAKE_ZIM) build/web/offline platforms/linux/icons/48.png $(wildcard build/kiwix/*.zim) \
	  tests/pointer_cases.txt

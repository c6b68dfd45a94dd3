// The web build's picture decoder (a --js-library of the link): the browser decodes PNG and JPEG
// files itself, off the page's main thread, in place of a decoder compiled into the program.
// engine/render/gl/gl_renderer.cpp starts a picture, asks on later frames whether it is there
// and then uploads it into the texture it has bound.
//
// The decoder is WebCodecs' ImageDecoder where the browser has it (it takes the file's bytes as
// they are and costs the main thread a third of what createImageBitmap and its Blob do), else
// createImageBitmap. The pixels are the file's own: no premultiplied alpha and no colour-space
// conversion (a PNG's are exactly its pixels), bottom row first as GL textures want them.
mergeInto(LibraryManager.library, {
  // Pictures by number, and the number of each file being decoded.
  $tsPictures: { next: 1, byNumber: {}, byPath: {} },

  // Whether a picture file has an alpha channel: a PNG in grey and alpha or RGBA, or with a
  // palette and a transparency chunk before its data (a JPEG has none).
  $tsPictureAlpha: function (b) {
    if (b.length < 33 || b[0] !== 0x89 || b[1] !== 0x50 || b[2] !== 0x4e || b[3] !== 0x47) return 0;
    var type = b[25];
    if (type === 4 || type === 6) return 1;
    if (type !== 3) return 0;
    for (var at = 8; at + 8 <= b.length;) {
      var n = ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
      var name = String.fromCharCode(b[at + 4], b[at + 5], b[at + 6], b[at + 7]);
      if (name === "tRNS") return 1;
      if (name === "IDAT") return 0;
      at += 12 + n;
    }
    return 0;
  },

  // Starts decoding the file at `path` (or the same name with the other extension, .png or
  // .jpg, as the art may be baked either way); its number, the same while it is decoded, or 0
  // when neither file is there.
  $tsPictureStart__deps: ["$tsPictures", "$tsPictureAlpha", "$FS"],
  $tsPictureStart: function (want) {
    var names = [want];
    if (/\.png$/.test(want)) names.push(want.replace(/\.png$/, ".jpg"));
    else if (/\.jpe?g$/.test(want)) names.push(want.replace(/\.jpe?g$/, ".png"));
    for (var i = 0; i < names.length; ++i) {
      var known = tsPictures.byPath[names[i]];
      if (known) return known;
    }
    var bytes = null, name = "";
    for (i = 0; i < names.length && !bytes; ++i) {
      try {
        bytes = FS.readFile(names[i]);
        name = names[i];
      } catch (e) {
        bytes = null;
      }
    }
    if (!bytes) return 0;
    var number = tsPictures.next++;
    // image: a VideoFrame (top row first: flipped as it is uploaded) or an ImageBitmap.
    var picture = { path: name, state: 0, image: null, flip: false, width: 0, height: 0,
                    alpha: tsPictureAlpha(bytes) };
    tsPictures.byNumber[number] = picture;
    tsPictures.byPath[name] = number;
    var type = /\.png$/.test(name) ? "image/png" : "image/jpeg";
    var decoding, decoder = null;
    if (typeof ImageDecoder === "function") {
      decoder = new ImageDecoder({ data: bytes, type: type, premultiplyAlpha: "none", colorSpaceConversion: "none" });
      decoding = decoder.decode().then(function (result) {
        picture.flip = true;
        picture.width = result.image.displayWidth;
        picture.height = result.image.displayHeight;
        return result.image;
      });
    } else {
      decoding = createImageBitmap(new Blob([bytes], { type: type }),
                                   { premultiplyAlpha: "none", colorSpaceConversion: "none", imageOrientation: "flipY" })
        .then(function (bitmap) {
          picture.width = bitmap.width;
          picture.height = bitmap.height;
          return bitmap;
        });
    }
    picture.decoded = decoding.then(function (image) {
      if (decoder) decoder.close();
      if (tsPictures.byNumber[number] !== picture) return image.close(); // dropped meanwhile
      picture.image = image;
      picture.state = 1;
    }, function () {
      if (decoder) decoder.close();
      picture.state = -1;
    });
    return number;
  },

  // The pictures in the file system before the program starts are the start pack's, the first
  // scene's background and title (web/index.html, cmake/web.cmake). The program starts once
  // they are decoded, which takes the browser a few milliseconds while nothing else runs, so
  // that its first frame draws them at once.
  $tsPicturesEarly__deps: ["$tsPictures", "$tsPictureStart", "$FS"],
  $tsPicturesEarly__postset: "addOnPreRun(tsPicturesEarly);",
  $tsPicturesEarly: function () {
    addRunDependency("ts-pictures");
    var decoding = [];
    function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === "." || name === "..") return;
        var path = dir + "/" + name;
        if (FS.isDir(FS.stat(path).mode)) walk(path);
        else if (/\.(png|jpe?g)$/.test(name)) decoding.push(tsPictures.byNumber[tsPictureStart(path)].decoded);
      });
    }
    (function start() {
      // The start pack's own dependency is the other one while its data is on its way.
      if (runDependencies > 1) return setTimeout(start, 1);
      try {
        walk("/assets");
      } catch (e) { /* no pictures */ }
      Promise.all(decoding).then(function () { removeRunDependency("ts-pictures"); });
    })();
  },

  ts_picture_start__deps: ["$tsPictureStart", "$tsPicturesEarly"],
  ts_picture_start: function (path) {
    return tsPictureStart(UTF8ToString(path));
  },

  // 0 while the picture is on its way, -1 when it does not decode, 1 once it is there, with
  // its width, height and whether it has alpha in size[0..2].
  ts_picture_state__deps: ["$tsPictures"],
  ts_picture_state: function (number, size) {
    var picture = tsPictures.byNumber[number];
    if (!picture) return -1;
    if (picture.state === 1) {
      HEAP32[size >> 2] = picture.width;
      HEAP32[(size >> 2) + 1] = picture.height;
      HEAP32[(size >> 2) + 2] = picture.alpha;
    }
    return picture.state;
  },

  // Level 0 of the bound 2D texture: the picture in RGBA, or (`field`) only its distance field,
  // one channel: alpha when the file has alpha, else red.
  ts_picture_upload__deps: ["$tsPictures"],
  ts_picture_upload: function (number, field) {
    var picture = tsPictures.byNumber[number];
    if (!picture || !picture.image) return;
    var gl = GLctx, image = picture.image;
    if (picture.flip) gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
    if (!field) gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, image);
    else if (picture.alpha) gl.texImage2D(gl.TEXTURE_2D, 0, gl.ALPHA, gl.ALPHA, gl.UNSIGNED_BYTE, image);
    else gl.texImage2D(gl.TEXTURE_2D, 0, gl.R8, gl.RED, gl.UNSIGNED_BYTE, image);
    if (picture.flip) gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false); // the program's own uploads are not flipped
  },

  // Forgets the picture (its pixels are the texture's now).
  ts_picture_drop__deps: ["$tsPictures"],
  ts_picture_drop: function (number) {
    var picture = tsPictures.byNumber[number];
    if (!picture) return;
    if (picture.image) picture.image.close();
    delete tsPictures.byNumber[number];
    if (tsPictures.byPath[picture.path] === number) delete tsPictures.byPath[picture.path];
  },
});

# The demo movies, made at build time by the ffmpeg command line from its own test sources:
# MPEG-1 system streams (mpeg1video + mp2) with no file extension, as the engine names them.
# DATA/1 holds the high-quality set, DATA/2 the low-quality one (-low_movie).
find_program(VELKOR_FFMPEG ffmpeg)

set(demo_movie_outputs)
if(NOT VELKOR_FFMPEG)
  message(WARNING "ffmpeg not found: the demo game will have no movies")
else()
  # velkor_demo_movie(OUT SIZE SECONDS VIDEO_SOURCE TONE_HZ VIDEO_OPTIONS AUDIO_BITRATE)
  # VIDEO_SOURCE may carry options of its own ("cellauto=seed=7").
  function(velkor_demo_movie out size seconds source tone video_options audio_bitrate)
    get_filename_component(dir ${out} DIRECTORY)
    if(source MATCHES "=")
      set(source "${source}:")
    else()
      set(source "${source}=")
    endif()
    separate_arguments(vopts UNIX_COMMAND "${video_options}")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${VELKOR_FFMPEG} -nostdin -hide_banner -loglevel error -y
              -f lavfi -i "${source}size=${size}:rate=30,trim=duration=${seconds},format=yuv420p"
              -f lavfi -i "sine=frequency=${tone}:sample_rate=44100:duration=${seconds}"
              -c:v mpeg1video ${vopts} -c:a mp2 -b:a ${audio_bitrate} -ac 2
              -f mpeg ${out}
      DEPENDS ${CMAKE_CURRENT_LIST_FILE}
      COMMENT "Making the demo movie ${out}"
      VERBATIM)
    set(demo_movie_outputs ${demo_movie_outputs} ${out} PARENT_SCOPE)
  endfunction()

  set(data ${VELKOR_GAME_DIR}/DATA)
  velkor_demo_movie(${data}/1/opening 640x480 5 testsrc2 440 "-q:v 2 -g 15" 192k)
  velkor_demo_movie(${data}/2/opening 320x240 5 testsrc2 440 "-b:v 250k -g 30" 64k)

  # Story movies f1add .. f9add, each from another test source and with its own tone. Sources
  # that draw at random get fixed colours or a fixed seed, so every build makes the same files.
  set(sources testsrc2 mandelbrot gradients=c0=0x3050c0:c1=0xe0a040:x0=0:y0=0:x1=319:y1=239 testsrc smptebars rgbtestsrc cellauto=seed=7 smptehdbars pal100bars)
  set(tones 330 392 440 494 523 587 659 698 784)
  foreach(i RANGE 1 9)
    math(EXPR k "${i} - 1")
    list(GET sources ${k} source)
    list(GET tones ${k} tone)
    velkor_demo_movie(${data}/1/f${i}add 320x240 1.5 ${source} ${tone} "-q:v 3 -g 15" 128k)
    velkor_demo_movie(${data}/2/f${i}add 320x240 1.5 ${source} ${tone} "-b:v 150k -g 30" 64k)
  endforeach()
endif()

add_custom_target(demo-movies DEPENDS ${demo_movie_outputs})

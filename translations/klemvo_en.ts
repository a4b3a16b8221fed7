<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Klemvo</name>
    <message>
        <source>

仍要按当前参数导出吗？</source>
        <translation>

Export with these settings anyway?</translation>
    </message>
    <message>
        <source>

你选的是「地道用词」，但「%1$@」对中文→中文基本原样返回，改写不了用词——真去调它只会花钱拿回原文，所以这里退回了字形转换。想要「文件」→「檔案」这种用词本地化，请把翻译引擎换成 Hy-MT2。</source>
        <translation>

You chose &quot;idiomatic wording&quot;, but &quot;%1$@&quot; returns Chinese-to-Chinese text almost unchanged and cannot change the wording — calling it would only cost money to get the original back, so the glyph conversion was used instead. For wording localization such as 文件 → 檔案, switch the translation engine to Hy-MT2.</translation>
    </message>
    <message>
        <source>

例如「%1$@」：%2$@</source>
        <translation>

For example “%1$@”: %2$@</translation>
    </message>
    <message>
        <source>

无损直通只换封装、不重新编码，所以装不下的流没法直通。换一种封装格式，或改用「重新编码」。</source>
        <translation>

A lossless remux only changes the container without re-encoding, so streams the container cannot hold cannot be copied. Choose another container, or use Re-encode.</translation>
    </message>
    <message>
        <source>
…… 另有 %1$@ 个文件</source>
        <translation>{%1$@|
…and %1$@ more file|
…and %1$@ more files}</translation>
    </message>
    <message>
        <source>
入队时会跳过这个文件，其余文件照常导出。</source>
        <translation>
This file is skipped when queuing; the others are exported as usual.</translation>
    </message>
    <message>
        <source>
入队时会跳过这个文件，其余文件照常转换。</source>
        <translation>
This file is skipped when queuing; the others are converted as usual.</translation>
    </message>
    <message>
        <source>
目标视频码率 %1$@ kbps</source>
        <translation>
Target video bitrate %1$@ kbps</translation>
    </message>
    <message>
        <source>
这一条仍会入队；点「导出」时会先弹一次确认。</source>
        <translation>
This file is still queued; Export asks for confirmation first.</translation>
    </message>
    <message>
        <source>
重新扫描时会跳过 Klemvo 自己压出来的成品（按成品后缀 + 同目录存在同名源视频双条件判定），不会把它们当成新素材再处理一遍。</source>
        <translation>
A rescan skips the outputs Klemvo burned itself (an output suffix and a source video of the same name in the same folder), so they are never processed again as new material.</translation>
    </message>
    <message>
        <source> · 另有 %1$@ 个还在写入</source>
        <translation>{%1$@| · %1$@ more is still being written| · %1$@ more are still being written}</translation>
    </message>
    <message>
        <source> · 最近：%1$@ —— %2$@</source>
        <translation> · latest: %1$@ — %2$@</translation>
    </message>
    <message>
        <source> · 裁剪 %1$@–%2$@</source>
        <translation> · Trim %1$@–%2$@</translation>
    </message>
    <message>
        <source> · 预计节省 %1$@（%2$@%%）</source>
        <translation> · saves about %1$@ (%2$@%%)</translation>
    </message>
    <message>
        <source> ↓%1$@%% · 预计节省 %2$@</source>
        <translation> ↓%1$@%% · saves about %2$@</translation>
    </message>
    <message>
        <source>%1$@
%2$@</source>
        <translation>%1$@
%2$@</translation>
    </message>
    <message>
        <source>%1$@ / %2$@</source>
        <translation>%1$@ / %2$@</translation>
    </message>
    <message>
        <source>%1$@ / %2$@ 步</source>
        <translation>{%2$@|%1$@ / %2$@ step|%1$@ / %2$@ steps}</translation>
    </message>
    <message>
        <source>%1$@ · 还有 %2$@ 个在处理</source>
        <translation>{%2$@|%1$@ · %2$@ more is in progress|%1$@ · %2$@ more are in progress}</translation>
    </message>
    <message>
        <source>%1$@ → 实际 %2$@ · 实际节省 %3$@（%4$@%%）</source>
        <translation>%1$@ → actual %2$@ · saved %3$@ (%4$@%%)</translation>
    </message>
    <message>
        <source>%1$@ 不支持</source>
        <translation>%1$@ does not support this</translation>
    </message>
    <message>
        <source>%1$@ 不支持原样提取</source>
        <translation>%1$@ cannot be extracted as is</translation>
    </message>
    <message>
        <source>%1$@ 不支持直接保留字幕轨，%2$@ 条字幕将不写入输出文件</source>
        <translation>{%2$@|%1$@ cannot keep subtitle tracks as they are; %2$@ subtitle track will not be written to the output|%1$@ cannot keep subtitle tracks as they are; %2$@ subtitle tracks will not be written to the output}</translation>
    </message>
    <message>
        <source>%1$@ 个压缩任务 · 原始 %2$@ → %3$@ · 已/预计节省 %4$@（%5$@%%）</source>
        <translation>Compression jobs: %1$@ · original %2$@ → %3$@ · saved or expected to save %4$@ (%5$@%%)</translation>
    </message>
    <message>
        <source>%1$@ 个压缩任务 · 原始 %2$@ → 预计 %3$@ · 预计节省 %4$@（%5$@%%）</source>
        <translation>Compression jobs: %1$@ · original %2$@ → about %3$@ · expected to save %4$@ (%5$@%%)</translation>
    </message>
    <message>
        <source>%1$@ 个可导出 · %2$@ 个会被跳过（列表里已逐条标注原因）</source>
        <translation>Can be exported: %1$@ · will be skipped: %2$@ (reasons shown in the list)</translation>
    </message>
    <message>
        <source>%1$@ 个可直通 · %2$@ 个与 %3$@ 不兼容，入队时跳过（列表里已标注）</source>
        <translation>Can be copied: %1$@ · incompatible with %3$@ and skipped when queuing: %2$@ (marked in the list)</translation>
    </message>
    <message>
        <source>%1$@ 个可转换 · %2$@ 个会被跳过（列表里已逐条标注原因）</source>
        <translation>Can be converted: %1$@ · will be skipped: %2$@ (reasons shown in the list)</translation>
    </message>
    <message>
        <source>%1$@ 个文件将以无损直通输出到这个目录</source>
        <translation>{%1$@|%1$@ file will be remuxed into this folder|%1$@ files will be remuxed into this folder}</translation>
    </message>
    <message>
        <source>%1$@ 个文件的音频将输出到这个目录</source>
        <translation>{%1$@|The audio of %1$@ file will be written to this folder|The audio of %1$@ files will be written to this folder}</translation>
    </message>
    <message>
        <source>%1$@ 个文件读取媒体信息失败，已从列表中移除：
</source>
        <translation>{%1$@|Could not read the media information of %1$@ file; it was removed from the list:
|Could not read the media information of %1$@ files; they were removed from the list:
}</translation>
    </message>
    <message>
        <source>%1$@ 个文件都与 %2$@ 兼容，可直通</source>
        <translation>{%1$@|%1$@ file is compatible with %2$@ and can be copied|All %1$@ files are compatible with %2$@ and can be copied}</translation>
    </message>
    <message>
        <source>%1$@ 个文件都能导出音频</source>
        <translation>{%1$@|Audio can be exported from %1$@ file|Audio can be exported from all %1$@ files}</translation>
    </message>
    <message>
        <source>%1$@ 个文件都能重新编码</source>
        <translation>{%1$@|%1$@ file can be re-encoded|All %1$@ files can be re-encoded}</translation>
    </message>
    <message>
        <source>%1$@ 个文件重新编码后将输出到这个目录</source>
        <translation>{%1$@|%1$@ file will be re-encoded into this folder|%1$@ files will be re-encoded into this folder}</translation>
    </message>
    <message>
        <source>%1$@ 个视频</source>
        <translation>{%1$@|%1$@ video|%1$@ videos}</translation>
    </message>
    <message>
        <source>%1$@ 个视频失败</source>
        <translation>{%1$@|%1$@ video failed|%1$@ videos failed}</translation>
    </message>
    <message>
        <source>%1$@ 中途断开了连接</source>
        <translation>%1$@ closed the connection midway</translation>
    </message>
    <message>
        <source>%1$@ 份字幕文件</source>
        <translation>{%1$@|%1$@ subtitle file|%1$@ subtitle files}</translation>
    </message>
    <message>
        <source>%1$@ 分</source>
        <translation>%1$@ min</translation>
    </message>
    <message>
        <source>%1$@ 分 %2$@ 秒</source>
        <translation>%1$@ min %2$@ s</translation>
    </message>
    <message>
        <source>%1$@ 字</source>
        <translation>{%1$@|%1$@ char|%1$@ chars}</translation>
    </message>
    <message>
        <source>%1$@ 字符</source>
        <translation>{%1$@|%1$@ character|%1$@ characters}</translation>
    </message>
    <message>
        <source>%1$@ 字节</source>
        <translation>{%1$@|%1$@ byte|%1$@ bytes}</translation>
    </message>
    <message>
        <source>%1$@ 小时</source>
        <translation>%1$@ h</translation>
    </message>
    <message>
        <source>%1$@ 小时 %2$@ 分</source>
        <translation>%1$@ h %2$@ min</translation>
    </message>
    <message>
        <source>%1$@ 小时 %2$@ 分 %3$@ 秒</source>
        <translation>%1$@ h %2$@ min %3$@ s</translation>
    </message>
    <message>
        <source>%1$@ 条</source>
        <translation>%1$@</translation>
    </message>
    <message>
        <source>%1$@ 条字幕全部通过</source>
        <translation>{%1$@|%1$@ cue passes|All %1$@ cues pass}</translation>
    </message>
    <message>
        <source>%1$@ 条字幕在翻译期间被改动过，保留了改动，没有写入译文</source>
        <translation>{%1$@|%1$@ subtitle was changed during the translation; your change was kept and no translation was written into it|%1$@ subtitles were changed during the translation; your changes were kept and no translations were written into them}</translation>
    </message>
    <message>
        <source>%1$@ 条字幕没有拿到译文</source>
        <translation>{%1$@|%1$@ subtitle got no translation|%1$@ subtitles got no translation}</translation>
    </message>
    <message>
        <source>%1$@ 条字幕没有文字，已略过</source>
        <translation>{%1$@|%1$@ subtitle has no text and was skipped|%1$@ subtitles have no text and were skipped}</translation>
    </message>
    <message>
        <source>%1$@ 条字幕没有译文，按原文导出</source>
        <translation>{%1$@|%1$@ subtitle has no translation and was exported as the original|%1$@ subtitles have no translation and were exported as the original}</translation>
    </message>
    <message>
        <source>%1$@ 条字幕没有需要转换的字形，保持原样</source>
        <translation>{%1$@|%1$@ subtitle had no characters to convert and was left as it is|%1$@ subtitles had no characters to convert and were left as they are}</translation>
    </message>
    <message>
        <source>%1$@ 条字幕轨</source>
        <translation>Subtitle tracks: %1$@</translation>
    </message>
    <message>
        <source>%1$@ 条字幕轨（%2$@）%3$@ 装不下，没有写入</source>
        <translation>{%1$@|%1$@ subtitle track (%2$@) does not fit in %3$@ and was not written|%1$@ subtitle tracks (%2$@) do not fit in %3$@ and were not written}</translation>
    </message>
    <message>
        <source>%1$@ 条时间倒置，已略去</source>
        <translation>{%1$@|%1$@ reversed cue left out|%1$@ reversed cues left out}</translation>
    </message>
    <message>
        <source>%1$@ 条有问题，共 %2$@ 条</source>
        <translation>{%1$@|%1$@ cue has problems (in all: %2$@)|%1$@ cues have problems (in all: %2$@)}</translation>
    </message>
    <message>
        <source>%1$@ 条翻译失败：%2$@</source>
        <translation>{%1$@|Translation failed for %1$@ subtitle: %2$@|Translation failed for %1$@ subtitles: %2$@}</translation>
    </message>
    <message>
        <source>%1$@ 条音轨</source>
        <translation>{%1$@|%1$@ audio track|%1$@ audio tracks}</translation>
    </message>
    <message>
        <source>%1$@ 段</source>
        <translation>{%1$@|%1$@ part|%1$@ parts}</translation>
    </message>
    <message>
        <source>%1$@ 段没读成字幕</source>
        <translation>{%1$@|%1$@ part unreadable|%1$@ parts unreadable}</translation>
    </message>
    <message>
        <source>%1$@ 段没读成字幕，%2$@ 条时间倒置</source>
        <translation>{%1$@|%1$@ part unreadable, reversed: %2$@|%1$@ parts unreadable, reversed: %2$@}</translation>
    </message>
    <message>
        <source>%1$@ 秒</source>
        <translation>%1$@ s</translation>
    </message>
    <message>
        <source>%1$@ 行（全部）</source>
        <translation>{%1$@|%1$@ row (all)|%1$@ rows (all)}</translation>
    </message>
    <message>
        <source>%1$@ 要把请求转到另一个服务器（%2$@），为保护 API Key 已拒绝</source>
        <translation>%1$@ tried to send the request on to another server (%2$@); refused to protect your API key</translation>
    </message>
    <message>
        <source>%1$@ 译文</source>
        <translation>%1$@ translation</translation>
    </message>
    <message>
        <source>%1$@ 长时间没有响应，请求已超时</source>
        <translation>%1$@ did not answer in time; the request timed out</translation>
    </message>
    <message>
        <source>%1$@%2$@</source>
        <translation>%1$@%2$@</translation>
    </message>
    <message>
        <source>%1$@。</source>
        <translation>%1$@.</translation>
    </message>
    <message>
        <source>%1$@（%2$@）</source>
        <translation>%1$@ (%2$@)</translation>
    </message>
    <message>
        <source>%1$@（%2$@）→ 输出 .%3$@</source>
        <translation>%1$@ (%2$@) → output .%3$@</translation>
    </message>
    <message>
        <source>%1$@（与源相同）</source>
        <translation>%1$@ (same as source)</translation>
    </message>
    <message>
        <source>%1$@（已经有同名文件，没有覆盖它）</source>
        <translation>%1$@ (a file of that name already exists and was not overwritten)</translation>
    </message>
    <message>
        <source>%1$@（当前形态）</source>
        <translation>%1$@ (current form)</translation>
    </message>
    <message>
        <source>%1$@（旧文件删不掉）</source>
        <translation>%1$@ (the old file could not be removed)</translation>
    </message>
    <message>
        <source>%1$@（未下载）</source>
        <translation>%1$@ (not downloaded)</translation>
    </message>
    <message>
        <source>%1$@：%2$@</source>
        <translation>%1$@: %2$@</translation>
    </message>
    <message>
        <source>%1$@：原文与目标语言只差简繁，已在本机直接转换，没有调用翻译服务、不消耗任何额度。注意只转字形、不换用词——「檔案」会变成「档案」而不是「文件」，「隨身碟」会变成「随身碟」而不是「U盘」。</source>
        <translation>%1$@: the original and the target language differ only in Simplified versus Traditional script, so the text was converted on this computer without calling a translation service or using any quota. Only the characters change, not the wording — “檔案” becomes “档案”, not “文件”, and “隨身碟” becomes “随身碟”, not “U盘”.</translation>
    </message>
    <message>
        <source>%1$@；%2$@</source>
        <translation>%1$@; %2$@</translation>
    </message>
    <message>
        <source>%lld/%lld</source>
        <translation>%lld/%lld</translation>
    </message>
    <message>
        <source>**产物没地方放，已挡住「开始处理」**：输出目录建不出来或写不进去。用「加入视频…」或拖放加进来的文件，系统只授权你选中的那几个文件、**不含它们所在的目录**。点右边的「选择输出目录…」指定一个目录（那一步就是授权），或者改用「扫描文件夹…」导入整个文件夹。</source>
        <translation>**The outputs have nowhere to go, so &quot;Start&quot; is blocked**: the output folder cannot be created or written. Files added with &quot;Add videos…&quot; or by dropping them come without **the folders that hold them**. Click &quot;Choose output folder…&quot; on the right to pick a folder, or import the whole folder with &quot;Scan folder…&quot; instead.</translation>
    </message>
    <message>
        <source>**会再花一次翻译额度。** 原文 SRT 还在，不会重新识别语音。</source>
        <translation>**Uses translation quota again.** The original SRT is kept; speech is not recognised again.</translation>
    </message>
    <message>
        <source>**磁盘空间可能不够**，已挡住「开始处理」。清出一些空间，或在上面把输出位置换到另一个卷再来。（预留了 1.2 倍余量：压制期间临时文件和正式文件会同时存在，预估本身也有误差。）</source>
        <translation>**The disk may not have enough room**, so &quot;Start&quot; is blocked. Free some space, or move the output location to another volume above and try again. (A 1.2× margin is kept: temporary and final files exist side by side while burning, and the estimate itself can be off.)</translation>
    </message>
    <message>
        <source>1080p</source>
        <translation>1080p</translation>
    </message>
    <message>
        <source>1080p 均衡</source>
        <translation>1080p balanced</translation>
    </message>
    <message>
        <source>480p</source>
        <translation>480p</translation>
    </message>
    <message>
        <source>720p</source>
        <translation>720p</translation>
    </message>
    <message>
        <source>ALAC（M4A）</source>
        <translation>ALAC (M4A)</translation>
    </message>
    <message>
        <source>API 设置</source>
        <translation>API Settings</translation>
    </message>
    <message>
        <source>Apple 神经网络引擎加速，准确率更高</source>
        <translation>Accelerated by the Apple Neural Engine, more accurate</translation>
    </message>
    <message>
        <source>Apple 神经网络引擎加速，省电、发热低</source>
        <translation>Accelerated by the Apple Neural Engine, saves power, runs cool</translation>
    </message>
    <message>
        <source>CoreML 模型加载失败：%1$@
模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载。</source>
        <translation>The CoreML model failed to load: %1$@
The model files may be damaged; delete them under Settings ▸ Offline Models and download them again.</translation>
    </message>
    <message>
        <source>CoreML 模型只能在 macOS 上运行，Linux 上无法使用</source>
        <translation>CoreML models run only on macOS and cannot be used on Linux</translation>
    </message>
    <message>
        <source>Ctrl 点多选 · Shift 点连选 · 右键合并或拆分</source>
        <translation>Ctrl-click to add · Shift-click to select a run · right-click to merge or split</translation>
    </message>
    <message>
        <source>Ctrl+Z 在字幕和剪辑里各自独立，互不影响</source>
        <translation>Ctrl+Z undoes subtitles and edits separately</translation>
    </message>
    <message>
        <source>DeepL 文档翻译不支持该目标语言</source>
        <translation>DeepL document translation does not support this target language</translation>
    </message>
    <message>
        <source>DeepL 文档翻译失败：%1$@</source>
        <translation>DeepL document translation failed: %1$@</translation>
    </message>
    <message>
        <source>DeepL 文档翻译超时</source>
        <translation>DeepL document translation timed out</translation>
    </message>
    <message>
        <source>DeepL 译文结构跟原字幕对不上，已放弃这次文档翻译结果</source>
        <translation>The DeepL translation does not match the structure of the original subtitles; this document translation was discarded</translation>
    </message>
    <message>
        <source>DeepL 请求失败</source>
        <translation>DeepL request failed</translation>
    </message>
    <message>
        <source>Delete 键同样可用</source>
        <translation>The Delete key works too</translation>
    </message>
    <message>
        <source>Gemini 请求失败</source>
        <translation>Gemini request failed</translation>
    </message>
    <message>
        <source>Hy-MT2 在本机离线翻译，不需要 API Key，不产生费用。</source>
        <translation>Hy-MT2 translates offline on this computer: no API key, no cost.</translation>
    </message>
    <message>
        <source>Hy-MT2 有 %1$@ 条未能翻译（本机离线引擎失败，不是网络问题）</source>
        <translation>{%1$@|Hy-MT2 could not translate %1$@ line (the offline engine on this computer failed; this is not a network problem)|Hy-MT2 could not translate %1$@ lines (the offline engine on this computer failed; this is not a network problem)}</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译</source>
        <translation>Hy-MT2 Offline Translation</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译模型还没下载（约 1.1 GB），开始处理时会先下载</source>
        <translation>The Hy-MT2 offline translation model is not downloaded yet (about 1.1 GB); it will be downloaded first when processing starts</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译模型还没下载（约 1.1 GB），请先下载</source>
        <translation>The Hy-MT2 offline translation model (about 1.1 GB) is not downloaded yet. Download it first</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译模型（1.8B）</source>
        <translation>Hy-MT2 offline translator (1.8B)</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译需要先下载翻译模型。下载完会自动开始翻译。</source>
        <translation>Hy-MT2 offline translation needs its translation model first. Translation starts by itself once it is downloaded.</translation>
    </message>
    <message>
        <source>Hy-MT2 翻译失败</source>
        <translation>Hy-MT2 translation failed</translation>
    </message>
    <message>
        <source>Klemvo 不支持读取这个文件格式</source>
        <translation>Klemvo can&apos;t read this file format.</translation>
    </message>
    <message>
        <source>Klemvo 批量字幕输出</source>
        <translation>Klemvo Batch Subtitles</translation>
    </message>
    <message>
        <source>Klemvo 无法处理选中的文件</source>
        <translation>Klemvo can&apos;t handle the selected files</translation>
    </message>
    <message>
        <source>Linux 的系统中文黑体，屏幕观感最接近原生界面。</source>
        <translation>The system&apos;s Chinese sans-serif on Linux; looks closest to the native interface on screen.</translation>
    </message>
    <message>
        <source>M4A（AAC）</source>
        <translation>M4A (AAC)</translation>
    </message>
    <message>
        <source>MP3 / M4A / WAV</source>
        <translation>MP3 / M4A / WAV</translation>
    </message>
    <message>
        <source>Noto Sans CJK 中等粗细（思源黑体），来自系统的 fonts-noto-cjk 字体包，简繁日韩和整套西欧重音字母都有，覆盖面最广。不确定选哪个就用它。</source>
        <translation>Noto Sans CJK Medium (Source Han Sans) from the system&apos;s fonts-noto-cjk package, with Simplified and Traditional Chinese, Japanese, Korean and every Western European accented letter: the widest coverage. If you&apos;re unsure, choose this one.</translation>
    </message>
    <message>
        <source>Noto Sans CJK 常规</source>
        <translation>Noto Sans CJK Regular</translation>
    </message>
    <message>
        <source>Noto Sans CJK 粗体</source>
        <translation>Noto Sans CJK Bold</translation>
    </message>
    <message>
        <source>Noto Serif CJK 宋体</source>
        <translation>Noto Serif CJK (Song)</translation>
    </message>
    <message>
        <source>TesselWhisper %1$@ 太旧，不支持离线翻译（需要 10.7 及以上）</source>
        <translation>TesselWhisper %1$@ is too old for offline translation (10.7 or later is needed)</translation>
    </message>
    <message>
        <source>TesselWhisper 写回的结果文件无法读取，这次生成已中止</source>
        <translation>The result file TesselWhisper wrote back cannot be read; this generation was stopped</translation>
    </message>
    <message>
        <source>TesselWhisper 写回的翻译结果无法读取，Hy-MT2 翻译已放弃这一批</source>
        <translation>The translation result TesselWhisper wrote back cannot be read; Hy-MT2 translation gave up on this batch</translation>
    </message>
    <message>
        <source>TesselWhisper 取消了这批翻译</source>
        <translation>TesselWhisper cancelled this batch of translations</translation>
    </message>
    <message>
        <source>TesselWhisper 拒绝了翻译请求：%1$@</source>
        <translation>TesselWhisper refused the translation request: %1$@</translation>
    </message>
    <message>
        <source>TesselWhisper 无法读取音频</source>
        <translation>TesselWhisper cannot read the audio</translation>
    </message>
    <message>
        <source>TesselWhisper 未返回结果</source>
        <translation>TesselWhisper returned no result</translation>
    </message>
    <message>
        <source>TesselWhisper 正忙（可能用户正在手动转录），请稍后重试</source>
        <translation>TesselWhisper is busy (perhaps with a transcription started by hand). Try again later</translation>
    </message>
    <message>
        <source>TesselWhisper 没有响应能力查询</source>
        <translation>TesselWhisper did not answer the capability query</translation>
    </message>
    <message>
        <source>TesselWhisper 没有响应，请升级到最新版后重试。</source>
        <translation>TesselWhisper did not respond. Update it to the latest version and try again.</translation>
    </message>
    <message>
        <source>TesselWhisper 没有响应，请确认已安装最新版本</source>
        <translation>TesselWhisper is not responding. Make sure the latest version is installed</translation>
    </message>
    <message>
        <source>TesselWhisper 版本与本 App 不兼容</source>
        <translation>This TesselWhisper version is not compatible with this app</translation>
    </message>
    <message>
        <source>TesselWhisper 里还没有下载 Hy-MT2 模型（约 1.13 GB），请在它的「模型管理」页下载后再试</source>
        <translation>The Hy-MT2 model (about 1.13 GB) is not downloaded in TesselWhisper yet. Download it on its “Models” page and try again</translation>
    </message>
    <message>
        <source>TesselWhisper 长时间无响应，Hy-MT2 翻译已放弃这一批</source>
        <translation>TesselWhisper has not responded for a long time; Hy-MT2 translation gave up on this batch</translation>
    </message>
    <message>
        <source>TesselWhisper 长时间无响应，可能已卡死</source>
        <translation>TesselWhisper has not responded for a long time and may be stuck</translation>
    </message>
    <message>
        <source>WAV（PCM）</source>
        <translation>WAV (PCM)</translation>
    </message>
    <message>
        <source>_剪辑</source>
        <translation>_cut</translation>
    </message>
    <message>
        <source>_原文</source>
        <translation>_original</translation>
    </message>
    <message>
        <source>_双语</source>
        <translation>_bilingual</translation>
    </message>
    <message>
        <source>_双语译上</source>
        <translation>_bilingual_translation_first</translation>
    </message>
    <message>
        <source>_字幕烧录</source>
        <translation>_subtitled</translation>
    </message>
    <message>
        <source>_字幕统计</source>
        <translation>_subtitle_stats</translation>
    </message>
    <message>
        <source>_片段</source>
        <translation>_clip</translation>
    </message>
    <message>
        <source>_译文</source>
        <translation>_translation</translation>
    </message>
    <message>
        <source>_软字幕</source>
        <translation>_soft_subtitles</translation>
    </message>
    <message>
        <source>ffmpeg 执行失败</source>
        <translation>ffmpeg failed.</translation>
    </message>
    <message>
        <source>ffmpeg 报了错，原话已写入日志</source>
        <translation>ffmpeg reported an error; its own words are in the log</translation>
    </message>
    <message>
        <source>ffmpeg 换壳失败</source>
        <translation>ffmpeg remux failed</translation>
    </message>
    <message>
        <source>whisper.cpp · Large v2</source>
        <translation>whisper.cpp · Large v2</translation>
    </message>
    <message>
        <source>whisper.cpp · Large v3 Turbo（推荐）</source>
        <translation>whisper.cpp · Large v3 Turbo (recommended)</translation>
    </message>
    <message>
        <source>whisper.cpp · Large v3 完整版</source>
        <translation>whisper.cpp · Large v3 full</translation>
    </message>
    <message>
        <source>whisper.cpp · Medium</source>
        <translation>whisper.cpp · Medium</translation>
    </message>
    <message>
        <source>whisper.cpp · Turbo 量化版</source>
        <translation>whisper.cpp · Turbo quantized</translation>
    </message>
    <message>
        <source>whisper.cpp 模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载</source>
        <translation>The whisper.cpp model failed to load. The model file may be damaged; delete it under Settings ▸ Offline Models and download it again</translation>
    </message>
    <message>
        <source>whisper.cpp 转录失败（status %1$@）</source>
        <translation>whisper.cpp transcription failed (status %1$@)</translation>
    </message>
    <message>
        <source>· %1$@ 个失败</source>
        <translation>{%1$@|· %1$@ failed|· %1$@ failed}</translation>
    </message>
    <message>
        <source>· %1$@ 个已取消</source>
        <translation>{%1$@|· %1$@ cancelled|· %1$@ cancelled}</translation>
    </message>
    <message>
        <source>· %1$@：%2$@</source>
        <translation>· %1$@: %2$@</translation>
    </message>
    <message>
        <source>· 正在处理第 %1$@ 个：%2$@</source>
        <translation>· Processing #%1$@: %2$@</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>。产物在「%1$@」</source>
        <translation>. Output is in “%1$@”</translation>
    </message>
    <message>
        <source>。整条**没有**判失败，因为重试会连翻译一起重跑、白花翻译额度。</source>
        <translation>. The item was **not** marked as failed, because a retry would translate again and spend translation quota for nothing.</translation>
    </message>
    <message>
        <source>「%1$@」%2$@。</source>
        <translation>“%1$@”: %2$@.</translation>
    </message>
    <message>
        <source>「%1$@」%2$@里没有找到可导入的音视频文件。</source>
        <translation>No audio or video files to import were found in “%1$@”%2$@.</translation>
    </message>
    <message>
        <source>「%1$@」不在该服务商支持的语言列表里，请换一个目标语言或换一个服务商</source>
        <translation>“%1$@” is not among this provider&apos;s supported languages. Choose another target language or another provider.</translation>
    </message>
    <message>
        <source>「%1$@」对中文→中文基本原样返回，这一档在它上面会退回「只转字形」。想要用词本地化请把引擎换成 Hy-MT2。</source>
        <translation>&quot;%1$@&quot; returns Chinese-to-Chinese text almost unchanged, so this option falls back to &quot;glyphs only&quot; with it. For localized wording, switch the engine to Hy-MT2.</translation>
    </message>
    <message>
        <source>「%1$@」已加入「转换」的文件列表。批量字幕只收拖到这里或在这里选择的视频。</source>
        <translation>“%1$@” was added to the file list in Convert. Batch Subtitles only takes videos dropped here or chosen here.</translation>
    </message>
    <message>
        <source>「%1$@」已经存在，没有覆盖它，新文件没有写入</source>
        <translation>“%1$@” already exists; it was not overwritten and the new file was not written</translation>
    </message>
    <message>
        <source>「%1$@」已经换成了另一个文件</source>
        <translation>“%1$@” has been replaced by another file</translation>
    </message>
    <message>
        <source>「%1$@」已被改名为「%2$@」，已自动跟随</source>
        <translation>“%1$@” was renamed to “%2$@”; following it</translation>
    </message>
    <message>
        <source>「%1$@」无法改写惯用语，这一档只会转换字形。要连用词一起改成台湾说法，请换用 Hy-MT2。</source>
        <translation>“%1$@” cannot rewrite idioms, so this setting only converts the characters. To change the wording to Taiwanese usage too, switch to Hy-MT2.</translation>
    </message>
    <message>
        <source>「%1$@」正在下载，请先取消下载再删除</source>
        <translation>“%1$@” is downloading. Cancel the download before deleting it.</translation>
    </message>
    <message>
        <source>「%1$@」没能移到回收站</source>
        <translation>“%1$@” could not be moved to the Trash</translation>
    </message>
    <message>
        <source>「%1$@」等 %2$@ 个文件已加入「转换」的文件列表。批量字幕只收拖到这里或在这里选择的视频。</source>
        <translation>{%2$@|“%1$@” (%2$@ file) was added to the file list in Convert. Batch Subtitles only takes videos dropped here or chosen here.|“%1$@” and the other files (%2$@ files in all) were added to the file list in Convert. Batch Subtitles only takes videos dropped here or chosen here.}</translation>
    </message>
    <message>
        <source>「%1$@」翻译时撞上：%2$@。

**已经翻好的都保留着，剩下的没有被判失败**——处理完（充值 / 换 Key / 等限流窗口过去）点「继续」，会从这一条重新翻，已经翻好的一份钱都不会再花。不想等就点「停止」，下次进来靠磁盘上的产物接着跑。</source>
        <translation>“%1$@” hit: %2$@.

**Everything already translated is kept, and nothing left was marked as failed** — once it is sorted out (top up / change key / wait for the rate-limit window), click “Continue” to translate again from this item; nothing already translated is paid for twice. If you don&apos;t want to wait, click “Stop”; next time the run picks up from what is on disk.</translation>
    </message>
    <message>
        <source>「%1$@」读取媒体信息失败：%2$@。已从列表中移除。</source>
        <translation>Could not read the media information of &quot;%1$@&quot;: %2$@. It was removed from the list.</translation>
    </message>
    <message>
        <source>「%1$@」还没下载</source>
        <translation>“%1$@” has not been downloaded yet</translation>
    </message>
    <message>
        <source>「%1$@」：%2$@</source>
        <translation>“%1$@”: %2$@</translation>
    </message>
    <message>
        <source>「仅原文」形态整个流程不调翻译，没有译文可导，双语/纯译文这两格暂时不可选（勾选值会保留，切回可翻译的形态就恢复）。</source>
        <translation>&quot;Original only&quot; never translates, so there is no translation to export; the bilingual and translation-only boxes are unavailable for now (your ticks are kept and come back with a translating form).</translation>
    </message>
    <message>
        <source>「开始处理」已经包含这一步。</source>
        <translation>&quot;Start&quot; already includes this step.</translation>
    </message>
    <message>
        <source>「更多操作」里的三项，勾选项里没有对应条目时是灰的</source>
        <translation>The three items under &quot;More actions&quot; are greyed out when the ticked videos have nothing for them</translation>
    </message>
    <message>
        <source>「深色」是近黑高对比配色；「柔和灰」把整体明度抬高一档、拉低前后景对比，长时间盯字幕列表不容易累。切换会重建界面，正在编辑但没提交的输入框内容会被清掉，已导入的文件和字幕数据不受影响。</source>
        <translation>“Dark” is a near-black, high-contrast scheme; “Soft gray” raises the overall brightness a step and lowers the contrast, easier on the eyes during long sessions with the subtitle list. Switching rebuilds the interface: text you are editing but have not committed is cleared; imported files and subtitle data are not affected.</translation>
    </message>
    <message>
        <source>一个视频，边看边逐句校对、翻译、调样式。</source>
        <translation>One video: proofread, translate and style line by line as you watch.</translation>
    </message>
    <message>
        <source>一键再分句</source>
        <translation>Re-split All Sentences</translation>
    </message>
    <message>
        <source>一键合句</source>
        <translation>Merge All Sentences</translation>
    </message>
    <message>
        <source>上下移动选中行</source>
        <translation>Move the selection up or down</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>下载不完整，请点「重试」，已下好的文件不会重下。</source>
        <translation>The download is incomplete. Click “Retry”; files already downloaded will not be downloaded again.</translation>
    </message>
    <message>
        <source>下载出错，正在重试 %1$@…</source>
        <translation>Download error, retrying %1$@…</translation>
    </message>
    <message>
        <source>下载到的文件大小不对（可能是网络被劫持或下载源异常），已删除。请点「重试」。</source>
        <translation>The downloaded file had the wrong size (the network may be intercepted or the source faulty) and was deleted. Click “Retry”.</translation>
    </message>
    <message>
        <source>下载地址无效，两个下载源都试过了。请稍后重试；一直不行请联系我们。</source>
        <translation>The download address is invalid; both sources were tried. Please retry later; if it keeps failing, contact us.</translation>
    </message>
    <message>
        <source>下载地址被服务器拒绝（HTTP %1$@），两个下载源都试过了。请稍后重试；一直不行请联系我们。</source>
        <translation>The server refused the download address (HTTP %1$@); both sources were tried. Please retry later; if it keeps failing, contact us.</translation>
    </message>
    <message>
        <source>下载已取消</source>
        <translation>Download cancelled</translation>
    </message>
    <message>
        <source>下载并开始</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>下载服务器不支持从中断处继续。请点「重试」，这个文件会从头下载。</source>
        <translation>The download server cannot continue where it stopped. Click “Retry”; this file will be downloaded from the start.</translation>
    </message>
    <message>
        <source>下载服务器暂时不可用（HTTP %1$@），正在重试 %2$@…</source>
        <translation>The download server is temporarily unavailable (HTTP %1$@), retrying %2$@…</translation>
    </message>
    <message>
        <source>下载没能完成，请点「重试」。</source>
        <translation>The download could not finish. Click “Retry”.</translation>
    </message>
    <message>
        <source>下载翻译模型</source>
        <translation>Download Translation Model</translation>
    </message>
    <message>
        <source>下载译文失败</source>
        <translation>Downloading the translation failed</translation>
    </message>
    <message>
        <source>下载请求过于频繁，服务器暂时拒绝了请求。请稍等几分钟再点「重试」。</source>
        <translation>Too many download requests; the server refused them for now. Wait a few minutes, then click “Retry”.</translation>
    </message>
    <message>
        <source>下载请求过于频繁，正在重试 %1$@…</source>
        <translation>Too many download requests, retrying %1$@…</translation>
    </message>
    <message>
        <source>不保留 %1$@ 条字幕轨（%2$@）</source>
        <translation>{%1$@|Leaves out %1$@ subtitle track (%2$@)|Leaves out %1$@ subtitle tracks (%2$@)}</translation>
    </message>
    <message>
        <source>不保留 %1$@ 条音轨</source>
        <translation>{%1$@|Leaves out %1$@ audio track|Leaves out %1$@ audio tracks}</translation>
    </message>
    <message>
        <source>不保留音轨</source>
        <translation>No audio tracks</translation>
    </message>
    <message>
        <source>不做任何事</source>
        <translation>Do nothing</translation>
    </message>
    <message>
        <source>不兼容</source>
        <translation>Incompatible</translation>
    </message>
    <message>
        <source>不到 1 秒</source>
        <translation>under 1 s</translation>
    </message>
    <message>
        <source>不压制视频</source>
        <translation>Videos are not burned</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>不大于</source>
        <translation>At most</translation>
    </message>
    <message>
        <source>不支持写出 .%1$@ 封装</source>
        <translation>Writing the .%1$@ container isn&apos;t supported.</translation>
    </message>
    <message>
        <source>不支持的目标封装：%1$@（可选 mp4、mov、mkv）</source>
        <translation>Unsupported target container: %1$@ (choose mp4, mov or mkv).</translation>
    </message>
    <message>
        <source>不是文件夹</source>
        <translation>Not a folder.</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>Not a regular file.</translation>
    </message>
    <message>
        <source>不是普通文件，而是管道、设备或套接字</source>
        <translation>not a regular file but a pipe, device or socket</translation>
    </message>
    <message>
        <source>不是本地文件</source>
        <translation>it isn&apos;t a local file</translation>
    </message>
    <message>
        <source>不用压缩</source>
        <translation>No compressing needed</translation>
    </message>
    <message>
        <source>不能当作字幕读取</source>
        <translation>cannot be read as subtitles</translation>
    </message>
    <message>
        <source>不能覆盖源文件</source>
        <translation>Cannot overwrite the source</translation>
    </message>
    <message>
        <source>不认识的识别模型：%1$@</source>
        <translation>Unknown recognition model: %1$@</translation>
    </message>
    <message>
        <source>不调翻译，**不花翻译额度**。</source>
        <translation>No translation, **no translation quota used**.</translation>
    </message>
    <message>
        <source>不过滤</source>
        <translation>No filter</translation>
    </message>
    <message>
        <source>不重新编码就只能从关键帧开始，所以会多出前面这一点。想要一帧不差请用「剪辑」Tab（那条是重新编码）。</source>
        <translation>Without re-encoding a copy can only start on a keyframe, so a little extra comes first. For frame accuracy use the Cut tab (it re-encodes).</translation>
    </message>
    <message>
        <source>不重新编码画面。代价是转换时要把文件多写一遍，大文件会明显变慢（直通尤其明显）。</source>
        <translation>The picture is not re-encoded. The cost: the file is written once more, which makes large files noticeably slower (especially remuxes).</translation>
    </message>
    <message>
        <source>不额外限制长度</source>
        <translation>No extra length limit</translation>
    </message>
    <message>
        <source>与 %1$@ 的安全连接失败</source>
        <translation>The secure connection to %1$@ failed</translation>
    </message>
    <message>
        <source>与下一条合并</source>
        <translation>Merge with next</translation>
    </message>
    <message>
        <source>与源封装相同且所有轨都保留，输出内容跟源文件一致；换成其它封装才有实际作用</source>
        <translation>Same container as the source with every track kept: the output equals the source; choose another container for a real change</translation>
    </message>
    <message>
        <source>专注</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>丢 %1$@ 条字幕</source>
        <translation>{%1$@|Drops %1$@ subtitle|Drops %1$@ subtitles}</translation>
    </message>
    <message>
        <source>两个下载源都暂时不可用（HTTP %1$@）。请稍后再点「重试」。</source>
        <translation>Both download sources are temporarily unavailable (HTTP %1$@). Click “Retry” later.</translation>
    </message>
    <message>
        <source>两个帧率一样，时间轴不需要改动</source>
        <translation>Both frame rates are the same; the timeline needs no change</translation>
    </message>
    <message>
        <source>两套参数同时生效，每个视频按自己的画幅自动取对应那套，不用分两次跑。切换它会取消列表上点中的那一条预览，回到这个画幅的第一个勾选项</source>
        <translation>Both sets apply at once: each video uses the set of its own orientation, so one run covers both. Switching lets go of the item picked in the list and returns to the first ticked video of this orientation</translation>
    </message>
    <message>
        <source>两者</source>
        <translation>Both</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>中文后缀</source>
        <translation>Chinese suffix</translation>
    </message>
    <message>
        <source>丹麦语</source>
        <translation>Danish</translation>
    </message>
    <message>
        <source>为什么改了设置却显示「已完成」？ 判定「已完成」看的是磁盘上有没有对应成品，而**字号、底部距离、目标语言、翻译引擎这四样刻意不编进成品文件名**——编进去会让之前跑出来的成品全部作废、重跑重花钱。代价就是改了它们 App 发现不了，只能用「更多操作」里的前两项手动推翻。</source>
        <translation>Why does it still say &quot;Done&quot; after I changed a setting? &quot;Done&quot; means the output exists on disk, and **font size, bottom distance, target language and translation engine are deliberately left out of output file names** — including them would void every earlier output and cost a full rerun. The price is that the app cannot notice those changes; use the first two items under &quot;More actions&quot; to override by hand.</translation>
    </message>
    <message>
        <source>主字幕已就绪、可以正常压制；这几份附加导出没写成功：</source>
        <translation>The main subtitle is ready and can be burned; these additional exports could not be written: </translation>
    </message>
    <message>
        <source>也可以在弹出的预览视频窗口里直接拖字幕</source>
        <translation>You can also drag the subtitle in the pop-out preview window</translation>
    </message>
    <message>
        <source>也可以直接把视频拖进这个窗口——只想转几个的时候不必先整理出一个文件夹。
拖文件夹进来则等于扫描那个文件夹。</source>
        <translation>You can also drag videos straight into this window — no need to gather a folder when you only want a few.
Dragging a folder in scans that folder.</translation>
    </message>
    <message>
        <source>了解 TesselWhisper</source>
        <translation>About TesselWhisper</translation>
    </message>
    <message>
        <source>交换原文译文</source>
        <translation>Swap Original and Translation</translation>
    </message>
    <message>
        <source>交给编码器按默认策略选码率——这就是 5.5 及之前批量压制一直在用的行为，不改开关就跟以前完全一样。</source>
        <translation>Let the encoder choose the bitrate by its default policy — what batch burning always did up to 5.5; leave it as is and nothing changes.</translation>
    </message>
    <message>
        <source>产物位置</source>
        <translation>Output location</translation>
    </message>
    <message>
        <source>产物没地方放，先指定一个输出目录</source>
        <translation>The outputs have nowhere to go. Choose an output folder first</translation>
    </message>
    <message>
        <source>京都 第 1 天.mp4</source>
        <translation>Kyoto Day 1.mp4</translation>
    </message>
    <message>
        <source>京都 第 2 天.mp4</source>
        <translation>Kyoto Day 2.mp4</translation>
    </message>
    <message>
        <source>仅勾选…</source>
        <translation>Tick only…</translation>
    </message>
    <message>
        <source>仅原文</source>
        <translation>Original Only</translation>
    </message>
    <message>
        <source>仅原文：不翻译，不花翻译额度</source>
        <translation>Original only: no translation, no translation quota used</translation>
    </message>
    <message>
        <source>仅提供申请入口，暂未接入调用</source>
        <translation>Sign-up link only; not yet supported for translation</translation>
    </message>
    <message>
        <source>仅提供申请入口，暂未接入调用（TC3-HMAC-SHA256 签名复杂，评估后排除）</source>
        <translation>Sign-up link only; not yet supported for translation (TC3-HMAC-SHA256 signing is complex and was ruled out)</translation>
    </message>
    <message>
        <source>仅提供申请入口，暂未接入调用（签名算法复杂，评估后排除）</source>
        <translation>Sign-up link only; not yet supported for translation (its signing algorithm is complex and was ruled out)</translation>
    </message>
    <message>
        <source>仅提取音频</source>
        <translation>Audio only</translation>
    </message>
    <message>
        <source>仅更换封装，不重新编码。画质零损失。</source>
        <translation>Only changes the container, no re-encoding. No quality loss.</translation>
    </message>
    <message>
        <source>仅更换封装，不重新编码，画质零损失。与目标封装不兼容的文件会被跳过并记在下方活动列表里。</source>
        <translation>Only the container changes; nothing is re-encoded, so there is no quality loss. Files incompatible with the target container are skipped and listed in the activity below.</translation>
    </message>
    <message>
        <source>仅申请入口</source>
        <translation>Sign-up only</translation>
    </message>
    <message>
        <source>仅译文</source>
        <translation>Translation Only</translation>
    </message>
    <message>
        <source>仍有任务在进行，确定要退出吗？</source>
        <translation>Work is still running. Quit anyway?</translation>
    </message>
    <message>
        <source>仍然可以正常压缩或转换该文件（转换 Tab）。</source>
        <translation>You can still compress or convert this file (Convert tab).</translation>
    </message>
    <message>
        <source>仍要导出</source>
        <translation>Export Anyway</translation>
    </message>
    <message>
        <source>仍要这样导出</source>
        <translation>Export Anyway</translation>
    </message>
    <message>
        <source>从 %1$@ 开始，已在视频结束（%2$@）之后，播放时看不到</source>
        <translation>Starts at %1$@, after the video ends (%2$@): it will never be seen</translation>
    </message>
    <message>
        <source>从列表移除</source>
        <translation>Remove from List</translation>
    </message>
    <message>
        <source>从列表移除「%1$@」？</source>
        <translation>Remove “%1$@” from the list?</translation>
    </message>
    <message>
        <source>从剪贴板粘贴字幕</source>
        <translation>Paste subtitles from the clipboard</translation>
    </message>
    <message>
        <source>从磁盘选一份 SRT 字幕文件导入</source>
        <translation>Import an SRT subtitle file from disk</translation>
    </message>
    <message>
        <source>从这里开始</source>
        <translation>Start Here</translation>
    </message>
    <message>
        <source>代价是转换时要把文件多写一遍，大文件会明显变慢。</source>
        <translation>The cost: the file is written once more, which makes large files noticeably slower.</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>优先内嵌轨</source>
        <translation>Prefer embedded track</translation>
    </message>
    <message>
        <source>会先检查每个视频是否已有同名 SRT，缺字幕的可以在本机批量识别语音，
再勾选要处理的视频，统一翻译、统一样式、批量生成烧录好字幕的视频。</source>
        <translation>Each video is first checked for an SRT of the same name; those without subtitles can be transcribed on this computer,
then tick the videos to process and translate, style and burn them in one batch.</translation>
    </message>
    <message>
        <source>会清空已翻译的内容</source>
        <translation>This clears translated content</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>低码率下画质会明显下降。自动处理不会弹确认，请谨慎设置。</source>
        <translation>Quality drops noticeably at low bitrates. Automatic processing asks for no confirmation, so choose carefully.</translation>
    </message>
    <message>
        <source>你仍然可以正常压缩或转换此视频。</source>
        <translation>You can still compress or convert this video as usual.</translation>
    </message>
    <message>
        <source>你选的是 %1$@，但实际会得到 %2$@ —— 开头多 %3$@ 秒</source>
        <translation>You chose %1$@ but will get %2$@ — %3$@ s extra at the start</translation>
    </message>
    <message>
        <source>你选的是 %1$@，实际会得到 %2$@ —— 开头多出 %3$@ 秒。

不重新编码就只能从关键帧开始，而这个文件的关键帧之间隔得比较远。想要一帧不差，取消后改用「剪辑」Tab（那条会重新编码）。</source>
        <translation>You chose %1$@ but will get %2$@ — %3$@ s extra at the start.

Without re-encoding a copy can only start on a keyframe, and this file&apos;s keyframes are far apart. For frame accuracy, cancel and use the Cut tab (it re-encodes).</translation>
    </message>
    <message>
        <source>保加利亚语</source>
        <translation>Bulgarian</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保留全部音轨</source>
        <translation>Keep all audio tracks</translation>
    </message>
    <message>
        <source>修改开始时间</source>
        <translation>Change Start Time</translation>
    </message>
    <message>
        <source>修改结束时间</source>
        <translation>Change End Time</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>元数据尚未读取完成</source>
        <translation>Metadata not read yet</translation>
    </message>
    <message>
        <source>先在上面的列表里勾选要处理的视频</source>
        <translation>Tick the videos to process in the list above first</translation>
    </message>
    <message>
        <source>先在下方时间轴上点选一个片段</source>
        <translation>First click a segment on the timeline below</translation>
    </message>
    <message>
        <source>先找同名的 .srt，没有再看容器里有没有文本字幕轨。这是默认行为，绝大多数情况不用动。</source>
        <translation>Look for a .srt of the same name first, then for a text subtitle track in the container. This is the default and rarely needs changing.</translation>
    </message>
    <message>
        <source>先把两个帧率填完整，这里会显示转换后的结果</source>
        <translation>Fill in both frame rates to see the result here</translation>
    </message>
    <message>
        <source>先按断句设置切原文，再逐条翻译。cue 结构一次定死，双语上下行永远对齐——这是默认，也是 6.5 及之前的唯一行为。</source>
        <translation>Split the original by the line-break settings, then translate cue by cue. The cues are fixed once, so bilingual lines always stay aligned — the default, and the only behaviour up to 6.5.</translation>
    </message>
    <message>
        <source>先整份翻译，再按断句设置切译文。只有「想精确控制译文单条长度」时才需要它，代价有两条：双语不可用（会自动降级成仅译文），以及时间轴是在译文上做第二次插值、误差比「翻译前」大。</source>
        <translation>Translate the whole file, then split the translation by the line-break settings. Only needed to control the length of translated cues precisely. Two costs: bilingual output is unavailable (it falls back to translation only), and timings are interpolated a second time on the translation, so they are less exact than with “Before translation”.</translation>
    </message>
    <message>
        <source>先跑时长短的，让第一个成品尽早出来——几十个视频里混着一个长片时，这一档能避免开局就卡住。探测不到时长的条目排在最后。</source>
        <translation>Run short videos first so the first result comes early — with one long film among dozens of videos this avoids getting stuck at the start. Items of unknown length go last.</translation>
    </message>
    <message>
        <source>光标在编辑框里时让给文本框</source>
        <translation>Goes to the text box while you are editing</translation>
    </message>
    <message>
        <source>全不选</source>
        <translation>Select None</translation>
    </message>
    <message>
        <source>全屏预览</source>
        <translation>Full-Screen Preview</translation>
    </message>
    <message>
        <source>全程在本机离线完成，音频不会上传。</source>
        <translation>Everything runs offline on this computer; no audio is uploaded.</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>全部：已完成 %1$@ / %2$@</source>
        <translation>All: %1$@ / %2$@ done</translation>
    </message>
    <message>
        <source>共 %1$@ 个视频</source>
        <translation>{%1$@|%1$@ video|%1$@ videos}</translation>
    </message>
    <message>
        <source>共 %1$@ 处，在 %2$@ 条字幕里；当前第 %3$@ 条的原文</source>
        <translation>{%1$@|%1$@ occurrence · subtitles with it: %2$@ · showing the original of subtitle %3$@|%1$@ occurrences · subtitles with them: %2$@ · showing the original of subtitle %3$@}</translation>
    </message>
    <message>
        <source>共 %1$@ 处，在 %2$@ 条字幕里；当前第 %3$@ 条的译文</source>
        <translation>{%1$@|%1$@ occurrence · subtitles with it: %2$@ · showing the translation of subtitle %3$@|%1$@ occurrences · subtitles with them: %2$@ · showing the translation of subtitle %3$@}</translation>
    </message>
    <message>
        <source>共 %1$@ 条</source>
        <translation>{%1$@|%1$@ in total|%1$@ in total}</translation>
    </message>
    <message>
        <source>共占用 %1$@</source>
        <translation>%1$@ in use</translation>
    </message>
    <message>
        <source>关于 Klemvo</source>
        <translation>About Klemvo</translation>
    </message>
    <message>
        <source>关掉之后只扫描所选文件夹根目录下的视频，子目录里的一概不进列表。改动会立刻触发一次重新扫描。</source>
        <translation>When off, only videos at the top of the chosen folder are scanned; nothing in subfolders is listed. Changing it rescans at once.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关闭弹窗 / 退出全屏预览</source>
        <translation>Close a dialog / leave full-screen preview</translation>
    </message>
    <message>
        <source>关闭时原始文件留在「%1$@」原地不动。移动只在转换成功、且输出文件确实存在且非空之后才发生；重名自动递增编号，**绝不覆盖已有文件**。任何情况下都不会删除你的原始文件。</source>
        <translation>When off, originals stay where they are in “%1$@”. A file is moved only after a successful conversion whose output exists and is not empty; name clashes get an increasing number, **existing files are never overwritten**. Your originals are never deleted.</translation>
    </message>
    <message>
        <source>关闭预览窗，视频回到主窗口</source>
        <translation>Close the preview window; the video returns to the main window</translation>
    </message>
    <message>
        <source>关：删除一段后原地留空，不会自动贴齐；拖动分割点时会磁吸对齐附近的点</source>
        <translation>Off: a deleted segment leaves a gap in place, nothing moves up; dragged split points snap to nearby points</translation>
    </message>
    <message>
        <source>其中 %1$@ 个与源封装相同且所有轨都保留，输出内容跟源文件一致</source>
        <translation>{%1$@|%1$@ of them has the source&apos;s container with every track kept; its output equals the source|%1$@ of them have the source&apos;s container with every track kept; their output equals the source}</translation>
    </message>
    <message>
        <source>其中 %1$@ 个在当前设置下码率过低或压不下去，点「导出」时会再确认一次</source>
        <translation>{%1$@|%1$@ of them gets too low a bitrate or cannot shrink with these settings; Export will ask again|%1$@ of them get too low a bitrate or cannot shrink with these settings; Export will ask again}</translation>
    </message>
    <message>
        <source>其中 %1$@ 个缺字幕，会先识别语音</source>
        <translation>{%1$@|%1$@ of them lacks subtitles; speech is recognised first|%1$@ of them lack subtitles; speech is recognised first}</translation>
    </message>
    <message>
        <source>其中 **%1$@ 个视频的字幕看起来已经是目标语言**，会直接跳过翻译、一个字符都不花（比不扣除少算了约 %2$@ 字符）。这是本机检测的结论，真跑时会再判一次，**个别条目可能出入**。</source>
        <translation>{%1$@|Of these, **the subtitles of %1$@ video already look like the target language**; it skips translation and costs no characters (characters taken off the estimate: about %2$@). This is a local guess, checked again during the run, so **individual items may differ**.|Of these, **the subtitles of %1$@ videos already look like the target language**; they skip translation and cost no characters (characters taken off the estimate: about %2$@). This is a local guess, checked again during the run, so **individual items may differ**.}</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>其余内容照常处理；把这几段的时间行修好后再跑一遍，就能补上。</source>
        <translation>Everything else was processed as usual. Fix the time lines of these parts and run again to include them.</translation>
    </message>
    <message>
        <source>兼容性最广</source>
        <translation>Widest compatibility</translation>
    </message>
    <message>
        <source>内嵌字幕轨提取出来是空的，没有可用的字幕内容</source>
        <translation>The extracted embedded subtitle track is empty; it holds no usable subtitles.</translation>
    </message>
    <message>
        <source>内嵌文本</source>
        <translation>Embedded Text</translation>
    </message>
    <message>
        <source>内置思源黑体</source>
        <translation>Built-in Source Han Sans</translation>
    </message>
    <message>
        <source>内置转写与离线翻译组件</source>
        <translation>Built-in transcription and offline translation</translation>
    </message>
    <message>
        <source>再分句、合句时按这个字数判断长短，数值越小切得越碎。</source>
        <translation>Re-splitting and merging judge length by this many characters; the smaller the number, the finer the cut.</translation>
    </message>
    <message>
        <source>再次分句</source>
        <translation>Re-split Sentence</translation>
    </message>
    <message>
        <source>再点一次收起</source>
        <translation>Click again to collapse</translation>
    </message>
    <message>
        <source>写入导出文件失败</source>
        <translation>Couldn&apos;t write the exported file.</translation>
    </message>
    <message>
        <source>写出</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>决定**翻不翻译**、以及**烧进画面的是什么**：「仅原文」不翻译、不花额度；「仅译文」「双语」会翻译。</source>
        <translation>Decides **whether to translate** and **what is burned into the picture**: &quot;Original only&quot; does not translate and costs no quota; &quot;Translation only&quot; and &quot;Bilingual&quot; translate.</translation>
    </message>
    <message>
        <source>准备中…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>准备视频中</source>
        <translation>Preparing video</translation>
    </message>
    <message>
        <source>准确率最高，速度明显慢，需要 12 GB 以上内存</source>
        <translation>Most accurate, noticeably slower, needs 12 GB of memory or more</translation>
    </message>
    <message>
        <source>分割</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>分步</source>
        <translation>Guided</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>分辨率和帧率三档都保持原样，不提供码率数字输入框。画质档不进成品文件名，改完之后已压好的成品仍算「已完成」，要按新档重出请用「重新压制选中项」。</source>
        <translation>All three keep the resolution and frame rate; there is no bitrate field. The quality is not part of the output name, so finished outputs stay &quot;done&quot; after a change; to burn them again at the new quality use &quot;Re-burn selected&quot;.</translation>
    </message>
    <message>
        <source>分辨率将降低（%1$@p → %2$@p）</source>
        <translation>Resolution will be reduced (%1$@p → %2$@p)</translation>
    </message>
    <message>
        <source>分钟和秒不能超过 59</source>
        <translation>Minutes and seconds cannot be more than 59</translation>
    </message>
    <message>
        <source>切换到「%1$@」布局</source>
        <translation>Switch to the &quot;%1$@&quot; layout</translation>
    </message>
    <message>
        <source>切换后立即生效，不需要重启。界面会重建一次，正在编辑但没提交的输入框内容会被清掉，已导入的文件和字幕数据不受影响。「跟随系统」采用桌面环境的语言；文件选择框、系统通知这些由桌面环境提供的窗口始终跟随系统语言，不受这里影响。</source>
        <translation>Takes effect at once, no restart needed. The interface is rebuilt once: text you are editing but have not committed is cleared; imported files and subtitle data are not affected. “Follow system” uses the desktop&apos;s language; windows the desktop provides, such as file dialogs and notifications, always follow the system language.</translation>
    </message>
    <message>
        <source>切换断句档位</source>
        <translation>Change Segmentation Level</translation>
    </message>
    <message>
        <source>切换档位会按原始识别结果重新切分，已经手动改过的文字会被覆盖</source>
        <translation>Switching the level re-splits from the original recognition result; text you edited by hand is overwritten</translation>
    </message>
    <message>
        <source>切换紧凑或舒展布局</source>
        <translation>Switch between the compact and roomy layouts</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除「%1$@」？</source>
        <translation>Delete “%1$@”?</translation>
    </message>
    <message>
        <source>删除后再用到时会重新下载。</source>
        <translation>It will be downloaded again the next time it is needed.</translation>
    </message>
    <message>
        <source>删除后自动贴齐</source>
        <translation>Close gap after deleting</translation>
    </message>
    <message>
        <source>删除字幕</source>
        <translation>Delete Subtitles</translation>
    </message>
    <message>
        <source>删除此行</source>
        <translation>Delete this row</translation>
    </message>
    <message>
        <source>删除片段</source>
        <translation>Delete Segment</translation>
    </message>
    <message>
        <source>删除这个预设</source>
        <translation>Delete This Preset</translation>
    </message>
    <message>
        <source>删除选中的片段</source>
        <translation>Delete the selected segment</translation>
    </message>
    <message>
        <source>刷新模型列表</source>
        <translation>Refresh model list</translation>
    </message>
    <message>
        <source>前进 1 秒</source>
        <translation>Forward 1 second</translation>
    </message>
    <message>
        <source>前进 3 秒</source>
        <translation>Forward 3 seconds</translation>
    </message>
    <message>
        <source>剪贴板里有 %1$@ 段内容读不成字幕，没有粘贴</source>
        <translation>{%1$@|%1$@ part of the clipboard could not be read as subtitles and was not pasted|%1$@ parts of the clipboard could not be read as subtitles and were not pasted}</translation>
    </message>
    <message>
        <source>剪贴板里的字幕一段也读不成（时间行读不出来），没有粘贴</source>
        <translation>None of the subtitles on the clipboard could be read (their time lines do not read); nothing was pasted</translation>
    </message>
    <message>
        <source>剪辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>剪辑 + 字幕烧录 → %1$@</source>
        <translation>Edit + Burn-in Subtitles → %1$@</translation>
    </message>
    <message>
        <source>剪辑后 %1$@ · 已删除 %2$@ 段</source>
        <translation>{%2$@|After the cut %1$@ · %2$@ segment deleted|After the cut %1$@ · %2$@ segments deleted}</translation>
    </message>
    <message>
        <source>剪辑后没有保留任何片段，无法导出</source>
        <translation>Nothing is left after the edit, so there is nothing to export.</translation>
    </message>
    <message>
        <source>剪辑导出 → %1$@</source>
        <translation>Edit Export → %1$@</translation>
    </message>
    <message>
        <source>加入</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>加入视频…</source>
        <translation>Add Videos…</translation>
    </message>
    <message>
        <source>加入队列并立即开始</source>
        <translation>Add to the queue and start now</translation>
    </message>
    <message>
        <source>加选 / 取消选中单个文件</source>
        <translation>Add or remove one file from the selection</translation>
    </message>
    <message>
        <source>勾上：生成字幕后按当前样式压进画面。不勾：**只产出字幕文件**，之后可以再回来压制。</source>
        <translation>On: after making subtitles, burn them into the picture with the current style. Off: **subtitle files only**; you can come back and burn later.</translation>
    </message>
    <message>
        <source>勾选要保留的音轨，未勾选的不会写入输出文件</source>
        <translation>Tick the tracks to keep; unticked tracks are not written to the output</translation>
    </message>
    <message>
        <source>勾选项里没有%1$@素材，这里画的是占位底板——字号和位置照样看得准，画面内容不代表成品。</source>
        <translation>No %1$@ video is ticked, so this is a placeholder board — size and position are still exact, but the picture is not the output&apos;s.</translation>
    </message>
    <message>
        <source>包含子文件夹</source>
        <translation>Include subfolders</translation>
    </message>
    <message>
        <source>匈牙利语</source>
        <translation>Hungarian</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>单条超过 %1$@ 个字</source>
        <translation>{%1$@|More than %1$@ character in one subtitle|More than %1$@ characters in one subtitle}</translation>
    </message>
    <message>
        <source>单条过长</source>
        <translation>Too Long</translation>
    </message>
    <message>
        <source>压制</source>
        <translation>Burn</translation>
    </message>
    <message>
        <source>压制中…</source>
        <translation>Burning…</translation>
    </message>
    <message>
        <source>压制并导出</source>
        <translation>Encode and Export</translation>
    </message>
    <message>
        <source>压制是整条链里唯一按视频时长走的重活，只想要字幕文件时不勾能省几十倍时间。</source>
        <translation>Burning is the only heavy step that scales with video length; leaving it off when you only need subtitle files saves many times the time.</translation>
    </message>
    <message>
        <source>压制是重新编码，容器由这里决定。「跟随原文件」只在 MP4 / MOV / M4V 上生效——其余容器（MKV / AVI / WebM 等）一律按 MP4 输出并在条目上标注。</source>
        <translation>Burning re-encodes, so the container is chosen here. &quot;Follow source&quot; only applies to MP4 / MOV / M4V — other containers (MKV / AVI / WebM, …) are written as MP4 and the item says so.</translation>
    </message>
    <message>
        <source>压制用的字幕「%1$@」里有 %2$@ 条字幕的结束时间早于开始时间，已略去，没有压进视频。</source>
        <translation>{%2$@|The subtitle used for the burn, “%1$@”, holds %2$@ cue that ends before it starts; it was left out and not burned into the video.|The subtitle used for the burn, “%1$@”, holds %2$@ cues that end before they start; they were left out and not burned into the video.}</translation>
    </message>
    <message>
        <source>压制用的字幕「%1$@」里有 %2$@ 段内容读不成字幕（时间行读不出来，或上面没有时间行），没有压进视频。</source>
        <translation>{%2$@|%2$@ part of the burned subtitles “%1$@” could not be read as subtitles (its time line does not read, or it has none) and was not burned into the video.|%2$@ parts of the burned subtitles “%1$@” could not be read as subtitles (their time lines do not read, or they have none) and were not burned into the video.}</translation>
    </message>
    <message>
        <source>压制视频</source>
        <translation>Burn video</translation>
    </message>
    <message>
        <source>压制进视频</source>
        <translation>Burn into video</translation>
    </message>
    <message>
        <source>压制进视频（烧入%1$@）</source>
        <translation>Burn into video (burns %1$@)</translation>
    </message>
    <message>
        <source>压缩</source>
        <translation>Compressed</translation>
    </message>
    <message>
        <source>压缩 → %1$@ · %2$@ · %3$@ kbps</source>
        <translation>Compress → %1$@ · %2$@ · %3$@ kbps</translation>
    </message>
    <message>
        <source>压缩到不大于 %1$@ MB → %2$@%3$@</source>
        <translation>Compress to at most %1$@ MB → %2$@%3$@</translation>
    </message>
    <message>
        <source>压缩到原始体积的 %1$@%% → %2$@%3$@</source>
        <translation>Compress to %1$@%% of the original size → %2$@%3$@</translation>
    </message>
    <message>
        <source>压缩后的文件没有比原文件小，已放弃这次输出</source>
        <translation>The compressed file was not smaller than the original, so it was discarded.</translation>
    </message>
    <message>
        <source>压缩比例需要在 %1$@%% 到 %2$@%% 之间</source>
        <translation>The compression ratio must be between %1$@%% and %2$@%%.</translation>
    </message>
    <message>
        <source>压缩目标</source>
        <translation>Compression target</translation>
    </message>
    <message>
        <source>原始</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>原始 %1$@ → 预计 %2$@</source>
        <translation>Original %1$@ → about %2$@</translation>
    </message>
    <message>
        <source>原始分辨率</source>
        <translation>Original resolution</translation>
    </message>
    <message>
        <source>原始合计 %1$@ → 预计 %2$@</source>
        <translation>Original total %1$@ → about %2$@</translation>
    </message>
    <message>
        <source>原始字幕「%1$@」里有 %2$@ 条字幕的结束时间早于开始时间，已略去，不在做出来的字幕和视频里。</source>
        <translation>{%2$@|The original subtitle “%1$@” holds %2$@ cue that ends before it starts; it was left out of the subtitles and videos made.|The original subtitle “%1$@” holds %2$@ cues that end before they start; they were left out of the subtitles and videos made.}</translation>
    </message>
    <message>
        <source>原始字幕「%1$@」里有 %2$@ 段内容读不成字幕（时间行读不出来，或上面没有时间行），没有翻译，也不在做出来的字幕和视频里。</source>
        <translation>{%2$@|%2$@ part of the original subtitles “%1$@” could not be read as subtitles (its time line does not read, or it has none): it was not translated and is not in the subtitles or video made from them.|%2$@ parts of the original subtitles “%1$@” could not be read as subtitles (their time lines do not read, or they have none): they were not translated and are not in the subtitles or video made from them.}</translation>
    </message>
    <message>
        <source>原始字幕里有 %1$@ 段读不成字幕，条数和字符数都没算它们，处理时也会略过</source>
        <translation>{%1$@|%1$@ part of the original subtitles cannot be read; it is not in the line and character counts and will be skipped when processing|%1$@ parts of the original subtitles cannot be read; they are not in the line and character counts and will be skipped when processing}</translation>
    </message>
    <message>
        <source>原始字幕里有 **%1$@ 段读不成字幕**（%2$@），它们不会翻译，也不会压进视频；跑完后条目上会标出是哪个文件。想补上，先把这几段的时间行修好。</source>
        <translation>{%1$@|**%1$@ part of the original subtitles cannot be read** (%2$@); it will not be translated or burned into the video. After the run the item says which file it is in. To include it, fix its time line first.|**%1$@ parts of the original subtitles cannot be read** (%2$@); they will not be translated or burned into the video. After the run the items say which files they are in. To include them, fix their time lines first.}</translation>
    </message>
    <message>
        <source>原始文件</source>
        <translation>Original files</translation>
    </message>
    <message>
        <source>原始文件已移到「%1$@/%2$@」</source>
        <translation>Original moved to “%1$@/%2$@”</translation>
    </message>
    <message>
        <source>原始码率</source>
        <translation>Source bitrate</translation>
    </message>
    <message>
        <source>原始音轨</source>
        <translation>Original audio</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>原文 + %1$@ 双语</source>
        <translation>Original + %1$@ bilingual</translation>
    </message>
    <message>
        <source>原文 SRT</source>
        <translation>Original SRT</translation>
    </message>
    <message>
        <source>原文 TXT</source>
        <translation>Original TXT</translation>
    </message>
    <message>
        <source>原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：只改分辨率，按它原来的码率重新编码</source>
        <translation>The original file (%1$@) is already within the %2$@ limit, so it needs no compressing: only its resolution changes, re-encoded at its own bitrate.</translation>
    </message>
    <message>
        <source>原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：它不是 %3$@ + AAC，按它原来的码率重新编码成 %3$@，不超过上限</source>
        <translation>The original file (%1$@) is already within the %2$@ limit, so it needs no compressing: it is not %3$@ + AAC, so it is re-encoded into %3$@ at its own bitrate, within the limit.</translation>
    </message>
    <message>
        <source>原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：音视频流原样复制，大小不变</source>
        <translation>The original file (%1$@) is already within the %2$@ limit, so it needs no compressing: its video and audio are copied as they are and its size stays the same.</translation>
    </message>
    <message>
        <source>原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩；重新编码到最低码率也会比它大，所以跳过</source>
        <translation>The original file (%1$@) is already within the %2$@ limit, so it needs no compressing; re-encoding it even at the lowest bitrate would make it bigger, so it is skipped.</translation>
    </message>
    <message>
        <source>原文已是 %1$@，未翻译</source>
        <translation>Already %1$@, not translated</translation>
    </message>
    <message>
        <source>原文拆成了 %1$@ 行，译文拆成了 %2$@ 行，两边行数必须一致</source>
        <translation>{%1$@|The original has %1$@ line and the translation %2$@; both must have the same number of lines|The original has %1$@ lines and the translation %2$@; both must have the same number of lines}</translation>
    </message>
    <message>
        <source>原文本来就是目标语言的视频会自动跳过翻译，行内标「原文已是 …，未翻译」。</source>
        <translation>Videos already in the target language skip translation automatically; their row reads &quot;Original already in …, not translated&quot;.</translation>
    </message>
    <message>
        <source>原时长 %1$.2f 秒</source>
        <translation>Duration %1$.2f s</translation>
    </message>
    <message>
        <source>原样</source>
        <translation>As Recognized</translation>
    </message>
    <message>
        <source>原样提取</source>
        <translation>Original Format</translation>
    </message>
    <message>
        <source>原样提取按各自的源编码出扩展名，这一批会产出 %1$@ 多种文件</source>
        <translation>Extracting as is follows each source codec; this batch will produce files of several types: %1$@</translation>
    </message>
    <message>
        <source>原片</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>原视频所在目录</source>
        <translation>Beside the source videos</translation>
    </message>
    <message>
        <source>去「转换」Tab</source>
        <translation>Go to the Convert tab</translation>
    </message>
    <message>
        <source>去设置…</source>
        <translation>Set Up…</translation>
    </message>
    <message>
        <source>及其子文件夹</source>
        <translation> and its subfolders</translation>
    </message>
    <message>
        <source>双语 SRT（原上译下）</source>
        <translation>Bilingual SRT (original above)</translation>
    </message>
    <message>
        <source>双语 SRT（译上原下）</source>
        <translation>Bilingual SRT (translation above)</translation>
    </message>
    <message>
        <source>双语 TXT（原上译下）</source>
        <translation>Bilingual TXT (original above)</translation>
    </message>
    <message>
        <source>双语 TXT（译上原下）</source>
        <translation>Bilingual TXT (translation above)</translation>
    </message>
    <message>
        <source>双语在「翻译后」下不可用，已降级为仅译文</source>
        <translation>Bilingual is unavailable with &quot;after translation&quot;; downgraded to translation only</translation>
    </message>
    <message>
        <source>双语形态每条字幕是「原文在上、译文在下」两行，会按画面宽度自动换行；统一样式对所有勾选的视频生效。</source>
        <translation>In bilingual form each subtitle has two lines, &quot;original above, translation below&quot;, wrapped to the picture width; one style applies to every ticked video.</translation>
    </message>
    <message>
        <source>双语（原上译下）</source>
        <translation>Both, Original Above</translation>
    </message>
    <message>
        <source>双语（译上原下）</source>
        <translation>Both, Translation Above</translation>
    </message>
    <message>
        <source>反过来：容器里有文本字幕轨就用它，没有才回退到同名 .srt。适合旁边那份 .srt 质量不如内嵌轨的素材。</source>
        <translation>The other way round: use the container&apos;s text subtitle track when there is one, else fall back to the .srt of the same name. For material whose .srt is worse than the embedded track.</translation>
    </message>
    <message>
        <source>发现 %1$@ 个文件正在写入，等写完后处理</source>
        <translation>{%1$@|%1$@ file is still being written; it will be processed once complete|%1$@ files are still being written; they will be processed once complete}</translation>
    </message>
    <message>
        <source>发现新版本 %1$@（当前版本 %2$@）。要打开下载页面吗？</source>
        <translation>A new version, %1$@, is available (you have %2$@). Open the download page?</translation>
    </message>
    <message>
        <source>取不到画面</source>
        <translation>No frame available</translation>
    </message>
    <message>
        <source>取不到画面：%1$@</source>
        <translation>Could not get a frame: %1$@</translation>
    </message>
    <message>
        <source>取当前</source>
        <translation>Use Current</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消下载</source>
        <translation>Cancel Download</translation>
    </message>
    <message>
        <source>取消勾选后这条音轨不会写入输出文件</source>
        <translation>Untick to leave this track out of the output</translation>
    </message>
    <message>
        <source>取消后回到未选择文件夹的状态</source>
        <translation>Cancelling returns to having no folder chosen</translation>
    </message>
    <message>
        <source>取消扫描</source>
        <translation>Cancel Scan</translation>
    </message>
    <message>
        <source>取消标记</source>
        <translation>Unmark</translation>
    </message>
    <message>
        <source>取消选中此行</source>
        <translation>Deselect this row</translation>
    </message>
    <message>
        <source>取消选择</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>变速播放</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>另外还有 %1$@ 个文件。</source>
        <translation>{%1$@|And %1$@ more file.|And %1$@ more files.}</translation>
    </message>
    <message>
        <source>只保留标记为默认的那条音轨；没有任何一条标默认时取第一条</source>
        <translation>Keep only the track marked default; the first track when none is marked</translation>
    </message>
    <message>
        <source>只保留默认音轨</source>
        <translation>Default track only</translation>
    </message>
    <message>
        <source>只在「转换」Tab；光标在输入框里时让给输入框</source>
        <translation>Only in Convert; goes to the input field while you type</translation>
    </message>
    <message>
        <source>只在同一个视频**既有同名 .srt、又有内嵌文本字幕轨**时才起作用；只有一种来源时两档结果一样。图形字幕（PGS / VobSub）不算文本轨，任何档下都当作没有字幕。</source>
        <translation>Only matters when a video has **both a same-name .srt and an embedded text subtitle track**; with one source both settings give the same result. Graphic subtitles (PGS / VobSub) are not text tracks and count as no subtitle in either setting.</translation>
    </message>
    <message>
        <source>只在选中文件夹时生效；关掉则只收文件夹根目录下的视频，不往子目录里找</source>
        <translation>Applies only when you choose folders. When off, only videos directly inside the folder are added and subfolders are not searched.</translation>
    </message>
    <message>
        <source>只在选中的 %1$@ 行里查找</source>
        <translation>{%1$@|Only in the %1$@ selected row|Only in the %1$@ selected rows}</translation>
    </message>
    <message>
        <source>只在选中的行里查找</source>
        <translation>Only in the selected rows</translation>
    </message>
    <message>
        <source>只对这次打开 App 有效，重开就恢复抽检</source>
        <translation>Applies only until the app quits; the check returns on the next launch</translation>
    </message>
    <message>
        <source>只导出一段（不重新编码）</source>
        <translation>Export only a part (no re-encoding)</translation>
    </message>
    <message>
        <source>只导出了一部分的字幕</source>
        <translation>subtitles only partly exported</translation>
    </message>
    <message>
        <source>只影响列表显示，不影响导出和烧录</source>
        <translation>Only affects the list, not export or burn-in</translation>
    </message>
    <message>
        <source>只影响显示和导出，关掉即恢复原文</source>
        <translation>Affects only what is shown and exported; turn it off to get the original text back</translation>
    </message>
    <message>
        <source>只把缺字幕的视频识别成同名 SRT **写回源视频旁边**，不整理、不翻译、不压制。</source>
        <translation>Only recognises videos without subtitles into a same-name SRT **written next to the source video**; no tidying, translating or burning.</translation>
    </message>
    <message>
        <source>只把这一段拷贝出来，画面和音频一个字节都不重新编码。起点会自动对齐到最近的关键帧。</source>
        <translation>Copies only this part without re-encoding a single byte of picture or sound. The start snaps to the nearest keyframe.</translation>
    </message>
    <message>
        <source>只报告问题，不修改字幕。重叠可以在「时间轴」里修复。</source>
        <translation>This only reports problems and changes no subtitles. Overlaps can be fixed under “Timeline”.</translation>
    </message>
    <message>
        <source>只改**跑的先后**，不改列表的显示顺序——列表按文件名排是你找东西的依据。跑批中途改不了（要改先停下来）。</source>
        <translation>Changes only **the order of processing**, not the order of the list — the list stays sorted by file name so you can find things. Cannot be changed during a run (stop first).</translation>
    </message>
    <message>
        <source>只改字形、不改惯用语：简繁字形照着换，用词维持原样。本机瞬时完成，不花钱。</source>
        <translation>Changes the characters but not the wording: Simplified and Traditional forms are swapped one for one and word choices stay as they are. Runs instantly on this computer at no cost.</translation>
    </message>
    <message>
        <source>只有 %1$@ 条音轨，没有第 %2$@ 条</source>
        <translation>{%1$@|Only %1$@ audio track, no track %2$@|Only %1$@ audio tracks, no track %2$@}</translation>
    </message>
    <message>
        <source>只看失败的</source>
        <translation>Show failed only</translation>
    </message>
    <message>
        <source>只看无译文</source>
        <translation>Untranslated Only</translation>
    </message>
    <message>
        <source>只看有译文</source>
        <translation>Translated Only</translation>
    </message>
    <message>
        <source>只看有问题</source>
        <translation>Issues Only</translation>
    </message>
    <message>
        <source>只看标记</source>
        <translation>Marked Only</translation>
    </message>
    <message>
        <source>只要音频 MP3</source>
        <translation>Audio only MP3</translation>
    </message>
    <message>
        <source>只识别缺字幕的</source>
        <translation>Recognise missing only</translation>
    </message>
    <message>
        <source>只识别缺字幕的（%1$@ 个）：写回源视频旁边</source>
        <translation>Recognise missing only (%1$@): written next to the sources</translation>
    </message>
    <message>
        <source>只转字形</source>
        <translation>Characters Only</translation>
    </message>
    <message>
        <source>只选中 1 行时可用</source>
        <translation>Only with exactly 1 line selected</translation>
    </message>
    <message>
        <source>只需下载一次，之后完全离线使用。模型存在本机，可以在「设置 ▸ 离线模型」里删除。</source>
        <translation>Download once, then use it fully offline. Models stay on this computer and can be deleted in Settings ▸ Offline Models.</translation>
    </message>
    <message>
        <source>可改分辨率、码率与编码格式。</source>
        <translation>Change resolution, bitrate and codec.</translation>
    </message>
    <message>
        <source>可用</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>可用空间</source>
        <translation>Free space</translation>
    </message>
    <message>
        <source>可用（TesselWhisper %1$@ 的 Hy-MT2 离线引擎）</source>
        <translation>Available (Hy-MT2 offline engine of TesselWhisper %1$@)</translation>
    </message>
    <message>
        <source>合并分割点</source>
        <translation>Merge Split Point</translation>
    </message>
    <message>
        <source>合并字幕</source>
        <translation>Merge Subtitles</translation>
    </message>
    <message>
        <source>合并选中</source>
        <translation>Merge selected</translation>
    </message>
    <message>
        <source>合并选中的行</source>
        <translation>Merge the selected lines</translation>
    </message>
    <message>
        <source>同名字幕读不到</source>
        <translation>Subtitle beside it unreadable</translation>
    </message>
    <message>
        <source>同名字幕读不到，不做识别

视频旁边的「%1$@」读不到（%2$@）。识别结果要写的正是这个文件名，为了不覆盖它，这一条不做识别。让它能读以后重新扫描，就会直接采用它；或者把它挪走、改名后重新扫描。</source>
        <translation>Subtitle beside it unreadable; not recognised

“%1$@” beside the video cannot be read (%2$@). Recognition would write to exactly this name, so this video is not recognised, to keep that file from being overwritten. Make it readable and rescan to use it as it is, or move or rename it and rescan.</translation>
    </message>
    <message>
        <source>同名文件不是批量字幕生成的，没有动它；要用这次的附加字幕替换它，点这一行的「替换…」（它会先移到回收站）。</source>
        <translation> The file under that name was not made by Batch Subtitles and was left alone; to replace it with this run&apos;s additional subtitle, click “Replace…” on this row (it goes to the Trash first).</translation>
    </message>
    <message>
        <source>同样的黑色阴影，字换成暖黄。画面本身偏白（雪景、白墙、录屏）时比白字清楚。</source>
        <translation>The same black shadow with warm yellow text. Clearer than white when the picture itself is bright (snow, white walls, screen recordings).</translation>
    </message>
    <message>
        <source>后退 1 秒</source>
        <translation>Back 1 second</translation>
    </message>
    <message>
        <source>后退 3 秒</source>
        <translation>Back 3 seconds</translation>
    </message>
    <message>
        <source>启用自动处理</source>
        <translation>Enable automatic processing</translation>
    </message>
    <message>
        <source>命名不一致</source>
        <translation>Name differs</translation>
    </message>
    <message>
        <source>唤起超时，TesselWhisper 没有响应</source>
        <translation>Timed out starting TesselWhisper: it did not respond</translation>
    </message>
    <message>
        <source>回到「批量字幕」选一个文件夹，扫描出来的条目会出现在这里</source>
        <translation>Go back to &quot;Batch subtitles&quot; and choose a folder; the scanned items appear here</translation>
    </message>
    <message>
        <source>回到「转换」只选中一个文件即可继续。</source>
        <translation>Select only one file in Convert to continue.</translation>
    </message>
    <message>
        <source>回到「还没选文件夹」的状态。只清列表，不会删除磁盘上已生成的字幕和视频。</source>
        <translation>Go back to &quot;no folder chosen&quot;. Only the list is cleared; subtitles and videos already written to disk are not deleted.</translation>
    </message>
    <message>
        <source>回到首页</source>
        <translation>Back to Home</translation>
    </message>
    <message>
        <source>国内，注册门槛最低，个人开发者认证后有免费额度</source>
        <translation>Mainland China; easiest to sign up, with a free quota after individual developer verification</translation>
    </message>
    <message>
        <source>在「转换设置」里点击「开始处理」，或多选文件后批量入队</source>
        <translation>Click “Start” in Conversion Settings, or select several files to queue them together</translation>
    </message>
    <message>
        <source>在列表里只看这些行</source>
        <translation>Show Only These Rows</translation>
    </message>
    <message>
        <source>在右侧点选一行字幕开始编辑</source>
        <translation>Click a subtitle row on the right to start editing</translation>
    </message>
    <message>
        <source>在播放头处分割</source>
        <translation>Split at the playhead</translation>
    </message>
    <message>
        <source>在文件管理器中显示</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>在文件管理器里打开「%1$@」文件夹，把视频拖进去就会自动转换</source>
        <translation>Open the “%1$@” folder in the file manager; videos dropped into it are converted automatically</translation>
    </message>
    <message>
        <source>在本机识别视频里的语音，生成字幕（离线，不上传）</source>
        <translation>Recognize the speech in this video on this computer and make subtitles (offline, nothing uploaded)</translation>
    </message>
    <message>
        <source>在独立窗口里显示视频，可拖到副屏</source>
        <translation>Show the video in its own window, which can go to a second screen</translation>
    </message>
    <message>
        <source>在独立窗口里查看这一批的完整队列（可滚动、可拖大）</source>
        <translation>View this batch&apos;s full queue in a separate window (scrollable, resizable)</translation>
    </message>
    <message>
        <source>在系统默认应用中查看 %1$@ 完整法律文本</source>
        <translation>View the full %1$@ legal text in the default application</translation>
    </message>
    <message>
        <source>在要拆开的位置按 Enter 换行，每行成为一条字幕。有译文时，译文也要换成相同行数。</source>
        <translation>Press Enter where the cue should be cut; each line becomes a cue. If there is a translation, break it into the same number of lines.</translation>
    </message>
    <message>
        <source>在设置的「状态」一节里看每个文件的失败原因</source>
        <translation>See why each file failed in the “Status” section of Settings</translation>
    </message>
    <message>
        <source>地道用词</source>
        <translation>Idiomatic Wording</translation>
    </message>
    <message>
        <source>均衡</source>
        <translation>Balanced</translation>
    </message>
    <message>
        <source>填写这个翻译服务商需要的 API Key / APP ID</source>
        <translation>Enter the API key / APP ID this translation provider needs</translation>
    </message>
    <message>
        <source>处理中…</source>
        <translation>Processing…</translation>
    </message>
    <message>
        <source>处理完成 · 成功 %1$@ 个</source>
        <translation>{%1$@|Done · %1$@ succeeded|Done · %1$@ succeeded}</translation>
    </message>
    <message>
        <source>处理完成 · 成功 %1$@ 个，失败 %2$@ 个</source>
        <translation>Done · succeeded: %1$@, failed: %2$@</translation>
    </message>
    <message>
        <source>处理方式</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>处理规则</source>
        <translation>Processing Rules</translation>
    </message>
    <message>
        <source>处理规则与输出</source>
        <translation>Processing Rules and Output</translation>
    </message>
    <message>
        <source>处理顺序</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>外部</source>
        <translation>External</translation>
    </message>
    <message>
        <source>多语增强引擎未就绪</source>
        <translation>The multilingual engine is not ready</translation>
    </message>
    <message>
        <source>多语增强模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载</source>
        <translation>The multilingual model failed to load. The model file may be damaged; delete it under Settings ▸ Offline Models and download it again</translation>
    </message>
    <message>
        <source>多语增强的语音检测组件创建失败</source>
        <translation>The multilingual speech detector could not be created</translation>
    </message>
    <message>
        <source>多语增强组件加载失败，请改用 whisper.cpp</source>
        <translation>The multilingual component failed to load; please use whisper.cpp instead</translation>
    </message>
    <message>
        <source>多语增强组件版本不对，请重新安装 Klemvo</source>
        <translation>The multilingual component has the wrong version; please reinstall Klemvo</translation>
    </message>
    <message>
        <source>多语增强组件缺失，请重新安装 Klemvo</source>
        <translation>The multilingual component is missing; please reinstall Klemvo</translation>
    </message>
    <message>
        <source>多语增强（SenseVoice）</source>
        <translation>Multilingual boost (SenseVoice)</translation>
    </message>
    <message>
        <source>多语增强（中/粤/英/日/韩）</source>
        <translation>Multilingual boost (Chinese/Cantonese/English/Japanese/Korean)</translation>
    </message>
    <message>
        <source>大阪 第 4 天.mp4</source>
        <translation>Osaka Day 4.mp4</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>失败 %1$@</source>
        <translation>Failed %1$@</translation>
    </message>
    <message>
        <source>失败的</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>奈良 第 3 天.mp4</source>
        <translation>Nara Day 3.mp4</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>媒体信息还在读取中</source>
        <translation>Media information is still being read</translation>
    </message>
    <message>
        <source>媒体信息还在读取中，请稍候再点一次。</source>
        <translation>Media information is still being read; please try again in a moment.</translation>
    </message>
    <message>
        <source>媒体探测程序没有给出结果就退出了（退出码 %1$@）</source>
        <translation>The media probe program exited without an answer (exit code %1$@)</translation>
    </message>
    <message>
        <source>媒体探测程序的回答无法识别</source>
        <translation>The media probe program&apos;s answer could not be understood</translation>
    </message>
    <message>
        <source>媒体探测程序给出了空的结果</source>
        <translation>The media probe program returned an empty report</translation>
    </message>
    <message>
        <source>媒体探测程序读取这个文件时意外终止（信号 %1$@）</source>
        <translation>The media probe program ended unexpectedly while reading this file (signal %1$@)</translation>
    </message>
    <message>
        <source>媒体探测程序读取这个文件超过 %1$@ 秒没有结果</source>
        <translation>{%1$@|The media probe program gave no answer for this file within %1$@ second|The media probe program gave no answer for this file within %1$@ seconds}</translation>
    </message>
    <message>
        <source>媒体文件</source>
        <translation>Media Files</translation>
    </message>
    <message>
        <source>字为示例（真实字幕还没准备好）</source>
        <translation>Sample text (the real subtitles are not ready yet)</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>字体与描边</source>
        <translation>Font and outline</translation>
    </message>
    <message>
        <source>字体和描边在上方「样式」里设置</source>
        <translation>Set the font and outline under “Style” above</translation>
    </message>
    <message>
        <source>字号</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>字号 横 %1$@ / 竖 %2$@</source>
        <translation>Size landscape %1$@ / portrait %2$@</translation>
    </message>
    <message>
        <source>字号、位置、字体、描边是按画面比例渲染的，跟成品一致。确认之后整批一次跑完，中途不会再弹窗打断。</source>
        <translation>Size, position, font and outline are rendered to the picture&apos;s proportions, exactly as in the output. Once confirmed, the whole batch runs through without further prompts.</translation>
    </message>
    <message>
        <source>字幕</source>
        <translation>Subtitles</translation>
    </message>
    <message>
        <source>字幕 → 视频，要正好选中一条</source>
        <translation>Subtitles → video; needs exactly one selected</translation>
    </message>
    <message>
        <source>字幕与视频对位</source>
        <translation>Subtitles and Video</translation>
    </message>
    <message>
        <source>字幕会按画面宽度自动换行，不需要另外设置阈值；统一样式对所有勾选的视频生效。</source>
        <translation>Subtitles wrap to the picture width automatically, no threshold needed; one style applies to every ticked video.</translation>
    </message>
    <message>
        <source>字幕位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>字幕内容</source>
        <translation>Subtitle text</translation>
    </message>
    <message>
        <source>字幕内容将发送至你选择的翻译服务商</source>
        <translation>Subtitle text will be sent to the translation provider you choose</translation>
    </message>
    <message>
        <source>字幕内容是「仅原文」：不翻译，不调用任何翻译服务。要翻译请在右侧「字幕内容」里换成译文或双语。</source>
        <translation>Subtitle content is &quot;Original only&quot;: nothing is translated and no translation service is called. To translate, choose translation or bilingual under &quot;Subtitle content&quot; on the right.</translation>
    </message>
    <message>
        <source>字幕列表</source>
        <translation>Subtitle List</translation>
    </message>
    <message>
        <source>字幕合成失败</source>
        <translation>Could not draw the subtitle onto the frame</translation>
    </message>
    <message>
        <source>字幕已就绪，待压制</source>
        <translation>Subtitles ready, waiting to burn</translation>
    </message>
    <message>
        <source>字幕已烧录进画面</source>
        <translation>subtitles burned into the picture</translation>
    </message>
    <message>
        <source>字幕已生成</source>
        <translation>Subtitles Generated</translation>
    </message>
    <message>
        <source>字幕当前的帧率</source>
        <translation>Subtitle frame rate</translation>
    </message>
    <message>
        <source>字幕形态</source>
        <translation>Subtitle form</translation>
    </message>
    <message>
        <source>字幕改存到输出目录</source>
        <translation>Subtitle saved to the output folder</translation>
    </message>
    <message>
        <source>字幕文件</source>
        <translation>Subtitle files</translation>
    </message>
    <message>
        <source>字幕文件必定生成：压制也要用它。</source>
        <translation>The subtitle file is always made: burning needs it too.</translation>
    </message>
    <message>
        <source>字幕文件所在的文件夹在列入列表之后被移走或换成了别的文件夹，没有从中读取；请把视频和字幕重新加入列表</source>
        <translation>The subtitle&apos;s folder was moved or replaced by another folder after it was listed; nothing was read from it. Add the video and its subtitle to the list again.</translation>
    </message>
    <message>
        <source>字幕文件所在的文件夹在处理期间被移走或替换，没有从中读取</source>
        <translation>The subtitle file&apos;s folder was moved or replaced during processing; nothing was read from it</translation>
    </message>
    <message>
        <source>字幕文件超过 DeepL SRT 上传上限（%1$@ 字节）</source>
        <translation>{%1$@|The subtitle file exceeds DeepL&apos;s SRT upload limit (%1$@ byte)|The subtitle file exceeds DeepL&apos;s SRT upload limit (%1$@ bytes)}</translation>
    </message>
    <message>
        <source>字幕文件（SRT）</source>
        <translation>Subtitle file (SRT)</translation>
    </message>
    <message>
        <source>字幕时长不足 0.5 秒，无法拆分</source>
        <translation>The cue is shorter than 0.5 s and cannot be split</translation>
    </message>
    <message>
        <source>字幕条数</source>
        <translation>Subtitle Count</translation>
    </message>
    <message>
        <source>字幕来源</source>
        <translation>Subtitle source</translation>
    </message>
    <message>
        <source>字幕格式 %1$@ 无法无损放入 %2$@ 封装，请改选其他封装，或先去掉这条字幕轨</source>
        <translation>The %1$@ subtitle format can&apos;t be stored losslessly in %2$@. Choose another container, or remove this subtitle track first.</translation>
    </message>
    <message>
        <source>字幕没地方存，识别没有开始（一秒算力没花）。

</source>
        <translation>There is nowhere to save the subtitles, so recognition did not start (no computing time spent).

</translation>
    </message>
    <message>
        <source>字幕烧录 → %1$@</source>
        <translation>Burn-in Subtitles → %1$@</translation>
    </message>
    <message>
        <source>字幕生成成功但写入失败：%1$@

</source>
        <translation>The subtitles were made but could not be written: %1$@

</translation>
    </message>
    <message>
        <source>字幕统计 CSV</source>
        <translation>Subtitle statistics CSV</translation>
    </message>
    <message>
        <source>字幕质检</source>
        <translation>Subtitle Check</translation>
    </message>
    <message>
        <source>字幕越往后偏差越大时，按帧率换算整条时间轴</source>
        <translation>When subtitles drift further off over time, convert the whole timeline by frame rate</translation>
    </message>
    <message>
        <source>字幕越往后偏差越大时，用它按帧率换算整条时间轴。</source>
        <translation>When subtitles drift further off towards the end, this rescales the whole timeline by frame rate.</translation>
    </message>
    <message>
        <source>字幕还没就绪（要先识别或提取），条数和字符数暂时算不出来</source>
        <translation>Subtitles not ready yet (recognise or extract them first); cue and character counts cannot be worked out yet</translation>
    </message>
    <message>
        <source>字符</source>
        <translation>characters</translation>
    </message>
    <message>
        <source>字符/秒</source>
        <translation>Chars/s</translation>
    </message>
    <message>
        <source>字符数</source>
        <translation>Chars</translation>
    </message>
    <message>
        <source>字符数按**送去翻译的原文**算，跟开跑前预估是同一个口径，可以直接对照。额度重试会重复发送，服务商那边的实际扣费可能更高。</source>
        <translation>Characters are counted from **the source text sent for translation**, the same way as the estimate before the run, so the two can be compared directly. Quota retries send text again, so the provider may bill more.</translation>
    </message>
    <message>
        <source>存为预设</source>
        <translation>Save as Preset</translation>
    </message>
    <message>
        <source>存为预设…</source>
        <translation>Save as Preset…</translation>
    </message>
    <message>
        <source>它仍算「已完成」、不会自动重跑；要按新设置重出，选中后用「重新压制选中项」（只重烧，不重新翻译、不花翻译额度）。</source>
        <translation>It still counts as done and is not run again by itself; to redo it with the new settings, select it and use “Re-burn selected” (burns again only: no new translation, no translation quota spent).</translation>
    </message>
    <message>
        <source>它是文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>完成通知</source>
        <translation>Completion notification</translation>
    </message>
    <message>
        <source>定位到当前播放位置那一行</source>
        <translation>Go to the line at the playhead</translation>
    </message>
    <message>
        <source>实时预览</source>
        <translation>Live preview</translation>
    </message>
    <message>
        <source>实际起点 %1$@（比所选早 %2$@ 秒）· 成品约 %3$@</source>
        <translation>Actual start %1$@ (%2$@ s earlier than chosen) · result about %3$@</translation>
    </message>
    <message>
        <source>容器不一致</source>
        <translation>Container differs</translation>
    </message>
    <message>
        <source>容器格式</source>
        <translation>Container</translation>
    </message>
    <message>
        <source>密钥</source>
        <translation>Secret key</translation>
    </message>
    <message>
        <source>对调选中行的原文和译文</source>
        <translation>Swap the original and the translation of the selected rows</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>导入 SRT</source>
        <translation>Import SRT</translation>
    </message>
    <message>
        <source>导入 SRT、编辑和烧录字幕不受影响，一直免费。</source>
        <translation>Importing SRT, editing and burning in subtitles are not affected and stay free.</translation>
    </message>
    <message>
        <source>导入一份 SRT 字幕文件开始编辑</source>
        <translation>Import an SRT subtitle file to start editing</translation>
    </message>
    <message>
        <source>导入后这里显示分辨率和时长</source>
        <translation>Resolution and duration appear here after import</translation>
    </message>
    <message>
        <source>导入失败：%1$@</source>
        <translation>Import failed: %1$@</translation>
    </message>
    <message>
        <source>导入字幕后可用：改字体和描边</source>
        <translation>Available after importing subtitles: change the font and outline</translation>
    </message>
    <message>
        <source>导入字幕后这一整排才可用</source>
        <translation>This whole row becomes available after importing subtitles</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Import Files</translation>
    </message>
    <message>
        <source>导入文件…</source>
        <translation>Import Files…</translation>
    </message>
    <message>
        <source>导入视频</source>
        <translation>Import Video</translation>
    </message>
    <message>
        <source>导入视频后可用</source>
        <translation>Available after importing a video</translation>
    </message>
    <message>
        <source>导入视频后可用：在本机识别视频里的语音，生成字幕</source>
        <translation>Available after importing a video: recognize its speech on this computer and generate subtitles</translation>
    </message>
    <message>
        <source>导入视频后可用：在独立窗口里显示视频画面</source>
        <translation>Available after importing a video: show the picture in a separate window</translation>
    </message>
    <message>
        <source>导入视频后可用：用 TesselWhisper 听写这个视频</source>
        <translation>Available after importing a video: transcribe it with TesselWhisper</translation>
    </message>
    <message>
        <source>导入视频后可用：隐藏顶栏，放大字幕编辑区</source>
        <translation>Available after importing a video: hide the top bar and enlarge the subtitle editor</translation>
    </message>
    <message>
        <source>导入视频后，可以导入 SRT 或直接生成字幕，字幕条目会显示在这里</source>
        <translation>After importing a video, import an SRT or generate subtitles; the cues will appear here</translation>
    </message>
    <message>
        <source>导入视频和字幕后可用：把字幕烧录进画面</source>
        <translation>Available after importing a video and subtitles: burn the subtitles into the picture</translation>
    </message>
    <message>
        <source>导出 %1$@</source>
        <translation>Export %1$@</translation>
    </message>
    <message>
        <source>导出 %1$@ 个 %2$@</source>
        <translation>Export %1$@ %2$@</translation>
    </message>
    <message>
        <source>导出 %1$@ 个%2$@</source>
        <translation>Export %1$@%2$@</translation>
    </message>
    <message>
        <source>导出 MP3 / M4A / WAV / FLAC / ALAC，或原样提取源音轨不重新编码。</source>
        <translation>Export MP3 / M4A / WAV / FLAC / ALAC, or extract the source track as is without re-encoding.</translation>
    </message>
    <message>
        <source>导出 SRT</source>
        <translation>Export SRT</translation>
    </message>
    <message>
        <source>导出会重新编码，不是无损裁剪</source>
        <translation>The export re-encodes; it is not a lossless trim</translation>
    </message>
    <message>
        <source>导出后又改过的剪辑</source>
        <translation>a cut changed since its export</translation>
    </message>
    <message>
        <source>导出后又改过的字幕</source>
        <translation>subtitles changed since their export</translation>
    </message>
    <message>
        <source>导出和烧录仍然用全部行</source>
        <translation>Export and burn-in still use all rows</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export failed.</translation>
    </message>
    <message>
        <source>导出失败：%1$@</source>
        <translation>Export failed: %1$@</translation>
    </message>
    <message>
        <source>导出字幕</source>
        <translation>Export Subtitles</translation>
    </message>
    <message>
        <source>导出字幕文件，不生成视频</source>
        <translation>Export subtitle files without making a video</translation>
    </message>
    <message>
        <source>导出已取消</source>
        <translation>The export was cancelled.</translation>
    </message>
    <message>
        <source>导出日志…</source>
        <translation>Export Log…</translation>
    </message>
    <message>
        <source>导出格式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>导出的日志只保存在你选的位置，不会自动发给任何人。</source>
        <translation>The exported log is saved only where you choose and is never sent to anyone automatically.</translation>
    </message>
    <message>
        <source>封装格式</source>
        <translation>Container</translation>
    </message>
    <message>
        <source>将拆成 %1$@ 条字幕</source>
        <translation>{%1$@|Will become %1$@ cue|Will become %1$@ cues}</translation>
    </message>
    <message>
        <source>将烧入画面：%1$@</source>
        <translation>Will be burned into the picture: %1$@</translation>
    </message>
    <message>
        <source>将生成：%1$@字幕文件</source>
        <translation>Makes subtitle files: %1$@</translation>
    </message>
    <message>
        <source>小体积</source>
        <translation>Small size</translation>
    </message>
    <message>
        <source>尚未选择</source>
        <translation>Not chosen</translation>
    </message>
    <message>
        <source>尺寸未知</source>
        <translation>Size unknown</translation>
    </message>
    <message>
        <source>工作区</source>
        <translation>Workspace</translation>
    </message>
    <message>
        <source>工作区「%1$@」已不存在或无法访问，自动处理已暂停；文件夹回来后会自动继续</source>
        <translation>The workspace &quot;%1$@&quot; no longer exists or cannot be reached. Automatic processing is paused and resumes when the folder is back</translation>
    </message>
    <message>
        <source>工作区可以访问了，重新开始自动处理</source>
        <translation>The workspace can be reached again; automatic processing restarted</translation>
    </message>
    <message>
        <source>工作区文件夹已不存在或无法访问，请重新选择工作区</source>
        <translation>The workspace folder no longer exists or cannot be reached. Please choose the workspace again</translation>
    </message>
    <message>
        <source>已交给队列处理：%1$@ 个</source>
        <translation>Handed to the queue: %1$@</translation>
    </message>
    <message>
        <source>已保存（尾号 %1$@）</source>
        <translation>Saved (ends in %1$@)</translation>
    </message>
    <message>
        <source>已停止 · 这一轮完成 %1$@ 个</source>
        <translation>{%1$@|Stopped · %1$@ finished in this run|Stopped · %1$@ finished in this run}</translation>
    </message>
    <message>
        <source>已加入队列…</source>
        <translation>Queued…</translation>
    </message>
    <message>
        <source>已加入队列（%1$@ 个）</source>
        <translation>Added to the queue (%1$@)</translation>
    </message>
    <message>
        <source>已加入队列（%1$@ 个）· 跳过 %2$@ 个</source>
        <translation>Added to the queue (%1$@) · skipped: %2$@</translation>
    </message>
    <message>
        <source>已加入队列（%1$@ 个）· 跳过 %2$@ 个不兼容</source>
        <translation>Added to the queue (%1$@) · skipped as incompatible: %2$@</translation>
    </message>
    <message>
        <source>已加入队列：%1$@</source>
        <translation>Added to the queue: %1$@</translation>
    </message>
    <message>
        <source>已加入队列：%1$@（%2$@）</source>
        <translation>Added to the queue: %1$@ (%2$@)</translation>
    </message>
    <message>
        <source>已勾选 %1$@</source>
        <translation>Ticked %1$@</translation>
    </message>
    <message>
        <source>已压缩</source>
        <translation>Converted</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>已取消，不会自动重试</source>
        <translation>Cancelled; will not be retried automatically</translation>
    </message>
    <message>
        <source>已回落 MP4</source>
        <translation>Falls back to MP4</translation>
    </message>
    <message>
        <source>已处理</source>
        <translation>Processed</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已完成 %1$@</source>
        <translation>Done %1$@</translation>
    </message>
    <message>
        <source>已就绪，待压制</source>
        <translation>Ready, waiting to burn</translation>
    </message>
    <message>
        <source>已打开「%1$@」，另外 %2$@ 个文件已加入「转换」的文件列表。</source>
        <translation>{%2$@|Opened “%1$@”; %2$@ other file was added to the file list in Convert.|Opened “%1$@”; %2$@ other files were added to the file list in Convert.}</translation>
    </message>
    <message>
        <source>已是最新版本（%1$@）。</source>
        <translation>Klemvo is up to date (%1$@).</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>已暂停。已完成的都保留着，点「继续」接着跑剩下的；这时候点「停止」也能直接结束这一批。</source>
        <translation>Paused. Finished videos are kept; click &quot;Resume&quot; to go on with the rest, or &quot;Stop&quot; to end this batch now.</translation>
    </message>
    <message>
        <source>已替换 %1$@ 处，在 %2$@ 条字幕里</source>
        <translation>{%1$@|Replaced %1$@ occurrence · subtitles changed: %2$@|Replaced %1$@ occurrences · subtitles changed: %2$@}</translation>
    </message>
    <message>
        <source>已有同名字幕</source>
        <translation>Subtitle with the same name found</translation>
    </message>
    <message>
        <source>已有字幕</source>
        <translation>Has subtitles</translation>
    </message>
    <message>
        <source>已有字幕的</source>
        <translation>With subtitles</translation>
    </message>
    <message>
        <source>已有字幕（内嵌）</source>
        <translation>Has subtitles (embedded)</translation>
    </message>
    <message>
        <source>已有成品是 %1$@，当前容器设置算出来的是 %2$@。</source>
        <translation>The existing output is %1$@; the current container setting gives %2$@. </translation>
    </message>
    <message>
        <source>已有成品是「%1$@」，当前设置算出来的是「%2$@」。</source>
        <translation>The existing output is “%1$@”; the current settings give “%2$@”. </translation>
    </message>
    <message>
        <source>已清空失败记录，将重新尝试这些文件</source>
        <translation>Failures cleared; these files will be tried again</translation>
    </message>
    <message>
        <source>已翻译</source>
        <translation>Translated</translation>
    </message>
    <message>
        <source>已翻译的</source>
        <translation>Translated</translation>
    </message>
    <message>
        <source>已翻译，待压制</source>
        <translation>Translated, waiting to burn</translation>
    </message>
    <message>
        <source>已自动入队：压缩到 %1$@%% → %2$@</source>
        <translation>Queued automatically: compress to %1$@%% → %2$@</translation>
    </message>
    <message>
        <source>已自动入队：压缩到 ≤%1$@ MB → %2$@</source>
        <translation>Queued automatically: compress to ≤%1$@ MB → %2$@</translation>
    </message>
    <message>
        <source>已自动入队：无损直通 → %1$@</source>
        <translation>Queued automatically: lossless remux → %1$@</translation>
    </message>
    <message>
        <source>已调整 %1$@ 行的结束时间。改错了按 Ctrl+Z 撤销。</source>
        <translation>{%1$@|Adjusted the end time of %1$@ line. Press Ctrl+Z to undo if this was wrong.|Adjusted the end time of %1$@ lines. Press Ctrl+Z to undo if this was wrong.}</translation>
    </message>
    <message>
        <source>已调整 %1$@ 行；另有 %2$@ 行重叠太多，无法自动调整，请手动修改。</source>
        <translation>{%1$@|Adjusted %1$@ line; lines that overlap too much to adjust automatically: %2$@. Please fix them by hand.|Adjusted %1$@ lines; lines that overlap too much to adjust automatically: %2$@. Please fix them by hand.}</translation>
    </message>
    <message>
        <source>已跳过翻译</source>
        <translation>Translation skipped</translation>
    </message>
    <message>
        <source>已选 %1$@ 个文件（点一行切换上方预览）</source>
        <translation>{%1$@|%1$@ file selected (click a row to preview it above)|%1$@ files selected (click a row to preview it above)}</translation>
    </message>
    <message>
        <source>已选 %1$@ 个文件，剪辑和字幕只能逐个处理</source>
        <translation>{%1$@|%1$@ file selected; editing and subtitles work on one file at a time|%1$@ files selected; editing and subtitles work on one file at a time}</translation>
    </message>
    <message>
        <source>已选 %1$@ 条</source>
        <translation>{%1$@|%1$@ selected|%1$@ selected}</translation>
    </message>
    <message>
        <source>已选 · Backspace 删除</source>
        <translation>Selected · Backspace deletes</translation>
    </message>
    <message>
        <source>已选中 %1$@ 条
单击其中一行可在此编辑</source>
        <translation>{%1$@|%1$@ selected
Click it to edit it here|%1$@ selected
Click one of them to edit it here}</translation>
    </message>
    <message>
        <source>已阻止电脑闲置睡眠，可以走开（合盖仍会睡）</source>
        <translation>Idle sleep is blocked; you can walk away (closing the lid still sleeps)</translation>
    </message>
    <message>
        <source>布局</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>希腊语</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>Frame Rate</translation>
    </message>
    <message>
        <source>帧率要填 %1$@ 到 %2$@ 之间的数字</source>
        <translation>Frame rates must be numbers from %1$@ to %2$@</translation>
    </message>
    <message>
        <source>帧率转换</source>
        <translation>Convert Frame Rate</translation>
    </message>
    <message>
        <source>帧率转换…</source>
        <translation>Frame rate conversion…</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>常用</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>平移后有 %1$@ 条字幕在视频结束（%2$@）之后才开始，播放时看不到</source>
        <translation>{%1$@|After this shift %1$@ subtitle starts after the video ends (%2$@) and will never be seen|After this shift %1$@ subtitles start after the video ends (%2$@) and will never be seen}</translation>
    </message>
    <message>
        <source>平移方式</source>
        <translation>Shift By</translation>
    </message>
    <message>
        <source>平移时间</source>
        <translation>Shift Timing</translation>
    </message>
    <message>
        <source>平移时间…</source>
        <translation>Shift times…</translation>
    </message>
    <message>
        <source>平移目标</source>
        <translation>Shift Which</translation>
    </message>
    <message>
        <source>并压制进视频，画面上是%1$@</source>
        <translation>and burns into the video, showing %1$@</translation>
    </message>
    <message>
        <source>底距 横 %1$@%% / 竖 %2$@%%</source>
        <translation>Bottom landscape %1$@%% / portrait %2$@%%</translation>
    </message>
    <message>
        <source>底部距离</source>
        <translation>Bottom distance</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>Turn On</translation>
    </message>
    <message>
        <source>开启后会先把「%1$@」里已有的视频全部处理一遍，之后持续监控新增文件。监控只在 Klemvo 运行期间有效，App 关闭期间新增的文件会在下次启动时补做。</source>
        <translation>When turned on, all videos already in “%1$@” are processed first, then new files are watched. Watching works only while Klemvo runs; files added while it is closed are processed at the next start.</translation>
    </message>
    <message>
        <source>开启后可在画面上拖动字幕调整位置，期间播放控制条不响应点击</source>
        <translation>When on, drag the subtitle on the picture to move it; the playback controls ignore clicks meanwhile</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>开始压制并导出</source>
        <translation>Start Encoding and Export</translation>
    </message>
    <message>
        <source>开始处理</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>开始处理（%1$@ 个）</source>
        <translation>Start (%1$@)</translation>
    </message>
    <message>
        <source>开始时间要比结束时间早 0.05 秒以上</source>
        <translation>The start must be more than 0.05 s before the end</translation>
    </message>
    <message>
        <source>开始时间，回车或点到别处提交</source>
        <translation>Start time; press Return or click elsewhere to apply</translation>
    </message>
    <message>
        <source>开始生成</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>开跑前看两眼样式</source>
        <translation>A Look at the Style Before Starting</translation>
    </message>
    <message>
        <source>开：删除一段后，后面的内容自动往前移，接口处不留空隙（也叫“波纹删除”）</source>
        <translation>On: after a segment is deleted, what follows moves up and no gap is left at the joint (also called &quot;ripple delete&quot;)</translation>
    </message>
    <message>
        <source>弹窗里确认</source>
        <translation>Confirm a dialog</translation>
    </message>
    <message>
        <source>强制重新处理</source>
        <translation>Force reprocess</translation>
    </message>
    <message>
        <source>强制重新处理（%1$@ 个）：重新翻译，会再花额度</source>
        <translation>Force reprocess (%1$@): translates again, uses quota</translation>
    </message>
    <message>
        <source>当前 TesselWhisper 版本不支持离线翻译，请升级到 10.7 及以上</source>
        <translation>This TesselWhisper version does not support offline translation. Upgrade to 10.7 or later</translation>
    </message>
    <message>
        <source>当前列表里没有短于这个时长的视频</source>
        <translation>No video in the list is shorter than this</translation>
    </message>
    <message>
        <source>当前字幕会被丢弃，且无法撤销；磁盘上的字幕文件不受影响。</source>
        <translation>The current subtitles will be discarded, and this cannot be undone. Subtitle files on disk are not affected.</translation>
    </message>
    <message>
        <source>当前字幕形态是「仅原文」，这一批不调用翻译</source>
        <translation>The subtitle mode is &quot;Original only&quot;, so this batch calls no translation</translation>
    </message>
    <message>
        <source>当前字幕里的改动会丢失，且无法撤销。</source>
        <translation>The changes to the current subtitles will be lost, and this cannot be undone.</translation>
    </message>
    <message>
        <source>当前字幕里的译文和标记会丢失，且无法撤销。</source>
        <translation>The translations and marks in the current subtitles will be lost, and this cannot be undone.</translation>
    </message>
    <message>
        <source>当前形态那一份是压制的输入，必定导出。额外勾选的份跟它同一次翻译产出，不额外花翻译额度，并且都在压制之前落盘。注意：额外导出的份用的是同一套配方文件名，所以切换字幕形态后会直接显示「已就绪，待压制」。</source>
        <translation>The current form is the input of the burn and is always exported. Extra ticked forms come from the same translation, cost no extra quota, and are written before burning. Note: extra forms use the same recipe file names, so after switching the subtitle form items show &quot;Ready, waiting to burn&quot; straight away.</translation>
    </message>
    <message>
        <source>当前文件的剪辑改动会跟字幕烧录合并到同一次导出</source>
        <translation>This file&apos;s edits are combined with the burned-in subtitles in the same export</translation>
    </message>
    <message>
        <source>当前是双语形态，但断句时机是「翻译后」——这一批会按「仅译文」出</source>
        <translation>Bilingual form is chosen but splitting happens &quot;after translation&quot; — this batch will be translation only</translation>
    </message>
    <message>
        <source>当前没有符合这个范围的字幕行</source>
        <translation>No cues are in this range</translation>
    </message>
    <message>
        <source>当前没有队列</source>
        <translation>No queue at the moment</translation>
    </message>
    <message>
        <source>当前版本 %1$@</source>
        <translation>Current version %1$@</translation>
    </message>
    <message>
        <source>当前版本 %1$@（构建 %2$@）</source>
        <translation>Version %1$@ (build %2$@)</translation>
    </message>
    <message>
        <source>当前网络需要先登录认证（例如酒店或公共 Wi-Fi）。请在浏览器里完成认证后再点「重试」。</source>
        <translation>This network needs you to sign in first (for example hotel or public Wi-Fi). Sign in in a browser, then click “Retry”.</translation>
    </message>
    <message>
        <source>当前视频格式暂不支持内置剪辑</source>
        <translation>This video format cannot be edited here yet</translation>
    </message>
    <message>
        <source>当前视频格式暂不支持字幕预览与烧录</source>
        <translation>This video format cannot be previewed or burned with subtitles yet</translation>
    </message>
    <message>
        <source>当前视频流与 %1$@ 兼容，可直通</source>
        <translation>The streams are compatible with %1$@ and can be copied</translation>
    </message>
    <message>
        <source>当前视频流与该封装不兼容</source>
        <translation>The streams are incompatible with this container</translation>
    </message>
    <message>
        <source>当前设置会自动记住：换文件、重开 App 都保持不变。右键自定义预设可以删除。</source>
        <translation>The current settings are remembered across files and restarts. Right-click a custom preset to delete it.</translation>
    </message>
    <message>
        <source>当前选中的「%1$@」还没有填写 API Key，请先在上方填好再点翻译</source>
        <translation>No API key has been entered for “%1$@”. Enter it above, then click Translate.</translation>
    </message>
    <message>
        <source>当前选的是双语形态，「翻译后」下双语不可用（译文的切点跟原文对不上，上下行没法配对），这一批会按「仅译文」出。想要双语就把时机切回「翻译前」——形态选择还留着，切回去就恢复。</source>
        <translation>A bilingual form is chosen, but bilingual output is not possible &quot;after translation&quot; (the translation&apos;s cut points do not line up with the source, so the two lines cannot be paired); this batch is produced as &quot;translation only&quot;. For bilingual output switch the timing back to &quot;before translation&quot; — the chosen form is kept and comes back.</translation>
    </message>
    <message>
        <source>当前预设：%1$@</source>
        <translation>Current preset: %1$@</translation>
    </message>
    <message>
        <source>当前：%1$@</source>
        <translation>Current: %1$@</translation>
    </message>
    <message>
        <source>当前：%1$@ · %2$@。点击修改字体和描边</source>
        <translation>Current: %1$@ · %2$@. Click to change the font and outline</translation>
    </message>
    <message>
        <source>当前：准备中…</source>
        <translation>Current: preparing…</translation>
    </message>
    <message>
        <source>影响行数</source>
        <translation>Cues affected</translation>
    </message>
    <message>
        <source>待处理</source>
        <translation>Inbox</translation>
    </message>
    <message>
        <source>待翻译字符</source>
        <translation>Characters to translate</translation>
    </message>
    <message>
        <source>微信 ≤10MB</source>
        <translation>WeChat ≤10MB</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>思源黑体 Source Han Sans</source>
        <translation>Source Han Sans</translation>
    </message>
    <message>
        <source>总进度 %1$@ / %2$@</source>
        <translation>Overall progress %1$@ / %2$@</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>成功 %1$@ 个</source>
        <translation>{%1$@|%1$@ succeeded|%1$@ succeeded}</translation>
    </message>
    <message>
        <source>成品名已被占用：「%1$@」

这个文件不是批量字幕生成的，没有动它，这一条的成品也没有写出。要用新成品替换它，点「替换…」（它会先移到回收站）；也可以把它挪走或改名，再点「重试」。</source>
        <translation>Output name taken: “%1$@”

This file was not made by Batch Subtitles, so it was left alone and this video&apos;s output was not written. To replace it with the new output, click “Replace…” (it goes to the Trash first); or move or rename it and click “Retry”.</translation>
    </message>
    <message>
        <source>成品命名</source>
        <translation>Output naming</translation>
    </message>
    <message>
        <source>成品字幕与压制好的视频 → %1$@</source>
        <translation>Finished subtitles and burned videos → %1$@</translation>
    </message>
    <message>
        <source>成品字幕与压制好的视频 → 各自源视频所在目录（不建子文件夹）</source>
        <translation>Finished subtitles and burned videos → each source video&apos;s folder (no subfolder)</translation>
    </message>
    <message>
        <source>成品字幕与压制好的视频 → 尚未确定（还没有选文件夹）</source>
        <translation>Finished subtitles and burned videos → not decided yet (no folder chosen)</translation>
    </message>
    <message>
        <source>成品容器</source>
        <translation>Output container</translation>
    </message>
    <message>
        <source>成品视频没地方存，压制没有开始（一秒算力没花）。

</source>
        <translation>There is nowhere to save the finished video, so burning did not start (no computing time spent).

</translation>
    </message>
    <message>
        <source>我的设置</source>
        <translation>My settings</translation>
    </message>
    <message>
        <source>所在的文件夹进不去</source>
        <translation>its folder cannot be entered</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All Files</translation>
    </message>
    <message>
        <source>所选分辨率比源文件高，画面会被放大：尺寸变大，清晰度不会提高。</source>
        <translation>The chosen resolution is higher than the source: the picture is enlarged, not sharper.</translation>
    </message>
    <message>
        <source>所选封装格式不支持这种编码</source>
        <translation>The chosen container does not support this codec.</translation>
    </message>
    <message>
        <source>所选模型还没下载，请先在 TesselWhisper 的「模型管理」里下载后重试</source>
        <translation>The chosen model is not downloaded yet. Download it in TesselWhisper&apos;s “Models” and try again</translation>
    </message>
    <message>
        <source>手写楷体（fonts-arphic-ukai），文艺/人文类内容偶尔用。笔画细，小字号下别选它。不含韩文字形，韩文改用内置思源黑体来画。</source>
        <translation>A handwritten Kai typeface (fonts-arphic-ukai), occasionally used for artistic and cultural content. Thin strokes, so avoid it at small sizes. It has no Korean glyphs; Korean text is drawn with the built-in Source Han Sans instead.</translation>
    </message>
    <message>
        <source>手动指定码率</source>
        <translation>Set bitrate manually</translation>
    </message>
    <message>
        <source>打不开输出文件夹</source>
        <translation>Can&apos;t open the output folder</translation>
    </message>
    <message>
        <source>打不开这些文件夹：%1$@。</source>
        <translation>These folders can&apos;t be opened: %1$@.</translation>
    </message>
    <message>
        <source>打开「%1$@」</source>
        <translation>Open “%1$@”</translation>
    </message>
    <message>
        <source>打开下载页</source>
        <translation>Open Download Page</translation>
    </message>
    <message>
        <source>打开系统设置的通知页</source>
        <translation>Open Notification Settings</translation>
    </message>
    <message>
        <source>打开输出文件夹</source>
        <translation>Open Output Folder</translation>
    </message>
    <message>
        <source>打开这张快捷键速查表</source>
        <translation>Open this shortcut sheet</translation>
    </message>
    <message>
        <source>打开队列，看每个任务的进度、速度和总进度</source>
        <translation>Open the queue to see each task&apos;s progress and speed and the overall progress</translation>
    </message>
    <message>
        <source>扔视频进来</source>
        <translation>drop videos here</translation>
    </message>
    <message>
        <source>扫描文件夹…</source>
        <translation>Scan Folder…</translation>
    </message>
    <message>
        <source>批处理跑完后发一条系统通知</source>
        <translation>Send a system notification when a batch finishes</translation>
    </message>
    <message>
        <source>批量字幕</source>
        <translation>Batch Subtitles</translation>
    </message>
    <message>
        <source>批量字幕动辄几十个视频、跑几个小时，设计上就假定你点完会走开。只有回到 App 才看得见的队列徽章在这个场景里等于没有通知，所以跑完会发一条系统横幅。
**App 正在前台时不发**（你就看着界面，横幅是多余的）。桌面没有通知服务、或在桌面环境的通知设置里关掉了 Klemvo 时，不影响任何任务，只是看不到横幅。</source>
        <translation>Batch subtitles often cover dozens of videos and run for hours, so you are expected to walk away. A queue badge you only see back in the app is no notification at all here, so a system banner is sent when the batch finishes.
**Nothing is sent while the app is in front** (you are looking at it). When the desktop has no notification service, or Klemvo&apos;s notifications are turned off in the desktop&apos;s notification settings, no task is affected; you just see no banner.</translation>
    </message>
    <message>
        <source>批量字幕处理完成</source>
        <translation>Batch subtitles finished</translation>
    </message>
    <message>
        <source>批量字幕已停止</source>
        <translation>Batch subtitles stopped</translation>
    </message>
    <message>
        <source>批量字幕暂不可用</source>
        <translation>Batch Subtitles Not Available Yet</translation>
    </message>
    <message>
        <source>批量字幕还在开发中，拖入的文件没有加入。可以切换到「字幕」或「转换」模式后再拖入。</source>
        <translation>Batch subtitles are still being built, so the dropped files were not added. Switch to the Subtitles or Convert mode and drop them again.</translation>
    </message>
    <message>
        <source>批量字幕队列</source>
        <translation>Batch Subtitle Queue</translation>
    </message>
    <message>
        <source>批量字幕：强制重新处理</source>
        <translation>Batch subtitles: force reprocess</translation>
    </message>
    <message>
        <source>批量字幕：生成字幕</source>
        <translation>Batch subtitles: generate subtitles</translation>
    </message>
    <message>
        <source>批量字幕：生成字幕并压制视频</source>
        <translation>Batch subtitles: generate subtitles and burn videos</translation>
    </message>
    <message>
        <source>批量字幕：识别字幕</source>
        <translation>Batch subtitles: recognize subtitles</translation>
    </message>
    <message>
        <source>批量字幕：重新压制</source>
        <translation>Batch subtitles: burn again</translation>
    </message>
    <message>
        <source>批量字幕：重试失败项</source>
        <translation>Batch subtitles: retry failed items</translation>
    </message>
    <message>
        <source>找不到「%1$@」文件夹（可能被移出工作区、移到了更深的层级或已删除），自动处理已暂停。请把它放回工作区第一层，或重新选择工作区。</source>
        <translation>Cannot find the “%1$@” folder (it may have been moved out of the workspace, moved deeper or deleted). Automatic processing is paused. Put it back at the top level of the workspace, or choose the workspace again.</translation>
    </message>
    <message>
        <source>找不到原始字幕文件</source>
        <translation>The original subtitle file cannot be found</translation>
    </message>
    <message>
        <source>找不到服务器 %1$@，请检查网络</source>
        <translation>Server %1$@ not found; check your network</translation>
    </message>
    <message>
        <source>找不到源文件或目标文件夹</source>
        <translation>The source file or the destination folder cannot be found.</translation>
    </message>
    <message>
        <source>找不到系统钥匙环服务，API Key 没能保存：请确认桌面的钥匙环（例如 GNOME 钥匙环）已安装并在运行</source>
        <translation>No keyring service was found, so the API key was not saved: make sure your desktop&apos;s keyring (for example GNOME Keyring) is installed and running</translation>
    </message>
    <message>
        <source>找不到系统钥匙环服务，读不到已保存的 API Key：请确认桌面的钥匙环（例如 GNOME 钥匙环）已安装并在运行</source>
        <translation>No keyring service was found, so the saved API key cannot be read: make sure your desktop&apos;s keyring (for example GNOME Keyring) is installed and running</translation>
    </message>
    <message>
        <source>找不到许可证说明文件（%1$@.md）</source>
        <translation>License notice file not found (%1$@.md)</translation>
    </message>
    <message>
        <source>把勾选条目的时长 / 条数 / 字符数 / 预计翻译字符数导成 CSV（带 BOM，Excel 直接打开不乱码）。范围和「预计翻译字符数」的口径跟开跑前预估完全一致，两个数字可以直接对账</source>
        <translation>Export the duration / cue count / characters / estimated translation characters of the ticked items as CSV (with a BOM, so spreadsheets open it correctly). The scope and the &quot;estimated translation characters&quot; are counted exactly as in the estimate before a run, so the two figures can be reconciled directly</translation>
    </message>
    <message>
        <source>把和下一条重叠的字幕提前结束</source>
        <translation>End subtitles that overlap the next one earlier</translation>
    </message>
    <message>
        <source>把字幕时间整体提前或推后</source>
        <translation>Move all subtitle times earlier or later</translation>
    </message>
    <message>
        <source>把播放头跳到选中那条字幕</source>
        <translation>Move the playhead to the selected subtitle</translation>
    </message>
    <message>
        <source>把文件拖到卡片上，直接从那一步开始</source>
        <translation>Drop files on a card to start right there</translation>
    </message>
    <message>
        <source>把索引写到文件开头（faststart）</source>
        <translation>Index at the front (faststart)</translation>
    </message>
    <message>
        <source>把视频扔进一个文件夹，Klemvo 自动按预设转好，不用每次打开界面点导出。</source>
        <translation>Drop videos into a folder and Klemvo converts them with your preset, without opening the window and exporting each time.</translation>
    </message>
    <message>
        <source>把视频拖到这里</source>
        <translation>Drag videos here</translation>
    </message>
    <message>
        <source>把视频拖进来</source>
        <translation>Drag a video in</translation>
    </message>
    <message>
        <source>把超过阈值字数的字幕再切成两条</source>
        <translation>Split subtitles longer than the threshold into two</translation>
    </message>
    <message>
        <source>把过短的相邻碎片拼成一条，不会跨句合并</source>
        <translation>Join short neighbouring fragments into one, never across sentences</translation>
    </message>
    <message>
        <source>把运行日志和当前状态导出成一个 txt 文件，遇到问题时发给我们排查。</source>
        <translation>Exports the log and the current state as one txt file; send it to us when something goes wrong.</translation>
    </message>
    <message>
        <source>把选中的几条合成一条（Ctrl+Alt+M）</source>
        <translation>Merge the selected subtitles into one (Ctrl+Alt+M)</translation>
    </message>
    <message>
        <source>把选中的几行复制成 SRT</source>
        <translation>Copy the selected lines as SRT</translation>
    </message>
    <message>
        <source>拆分</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>拆分字幕</source>
        <translation>Split Subtitle</translation>
    </message>
    <message>
        <source>拆分字幕…</source>
        <translation>Split subtitle…</translation>
    </message>
    <message>
        <source>拆分数量过多，当前时长不足（每段至少 0.3 秒）</source>
        <translation>Too many pieces for this duration (each needs at least 0.3 s)</translation>
    </message>
    <message>
        <source>拆分这一条</source>
        <translation>Split this cue</translation>
    </message>
    <message>
        <source>拆分选中</source>
        <translation>Split selected</translation>
    </message>
    <message>
        <source>拆分选中的一条（Ctrl+Shift+S）</source>
        <translation>Split the selected subtitle (Ctrl+Shift+S)</translation>
    </message>
    <message>
        <source>拆分选中的那一行</source>
        <translation>Split the selected line</translation>
    </message>
    <message>
        <source>拆分预览</source>
        <translation>Split Preview</translation>
    </message>
    <message>
        <source>拖入文件或文件夹开始转换</source>
        <translation>Drop files or folders to start converting</translation>
    </message>
    <message>
        <source>拖入视频开始剪辑</source>
        <translation>Drag in a video to start editing</translation>
    </message>
    <message>
        <source>拖入视频，或选择一个文件夹，批量处理字幕</source>
        <translation>Drop videos, or choose a folder, to process subtitles in a batch</translation>
    </message>
    <message>
        <source>拖动同时调整预览框宽高</source>
        <translation>Drag to change the preview&apos;s width and height</translation>
    </message>
    <message>
        <source>拖动字幕中（播放控件已暂停响应）</source>
        <translation>Dragging subtitle (playback controls paused)</translation>
    </message>
    <message>
        <source>拖动移动分割点 · 双击删除分割点</source>
        <translation>Drag to move the split point · double-click to remove it</translation>
    </message>
    <message>
        <source>拖动调整列宽</source>
        <translation>Drag to resize the column</translation>
    </message>
    <message>
        <source>拖动调整预览框宽度</source>
        <translation>Drag to change the preview&apos;s width</translation>
    </message>
    <message>
        <source>拖动调整预览框高度</source>
        <translation>Drag to change the preview&apos;s height</translation>
    </message>
    <message>
        <source>拖拽任意视频到窗口即可播放，随后可顺手转换成需要的版本。</source>
        <translation>Drag any video onto the window to play it, then convert it into the version you need.</translation>
    </message>
    <message>
        <source>拖拽视频到此处即可导入</source>
        <translation>Drop videos here</translation>
    </message>
    <message>
        <source>指定具体的一条音轨（只在选中单个文件时可用）</source>
        <translation>Choose one specific track (only with a single file selected)</translation>
    </message>
    <message>
        <source>指定的那条音轨在这个文件里不存在</source>
        <translation>The chosen audio track does not exist in this file</translation>
    </message>
    <message>
        <source>指定音轨…</source>
        <translation>Choose track…</translation>
    </message>
    <message>
        <source>按分辨率写死码率（720p 1.2M / 1080p 2.5M / 1440p 5M / 4K 8M），音频 128kbps。分辨率和帧率仍然保持原样。</source>
        <translation>A fixed bitrate by resolution (720p 1.2M / 1080p 2.5M / 1440p 5M / 4K 8M), audio 128 kbps. Resolution and frame rate stay as they are.</translation>
    </message>
    <message>
        <source>按列表顺序（文件名）依次处理。默认行为。</source>
        <translation>Process in list order (by file name). The default.</translation>
    </message>
    <message>
        <source>按原文字数，从多到少</source>
        <translation>By original length, longest first</translation>
    </message>
    <message>
        <source>按原文字数，从少到多</source>
        <translation>By original length, shortest first</translation>
    </message>
    <message>
        <source>按句子合并</source>
        <translation>Merge into Sentences</translation>
    </message>
    <message>
        <source>按序号挑选</source>
        <translation>By position</translation>
    </message>
    <message>
        <source>按开始时间排序</source>
        <translation>Sort by start time</translation>
    </message>
    <message>
        <source>按当前阶段不计入这一轮（处理中或已失败）；重试时仍会按字符数计费</source>
        <translation>Not counted in this run at its current stage (in progress or failed); a retry is still billed by characters</translation>
    </message>
    <message>
        <source>按比例压缩</source>
        <translation>Compress by ratio</translation>
    </message>
    <message>
        <source>按译文字数，从多到少</source>
        <translation>By translation length, longest first</translation>
    </message>
    <message>
        <source>按译文字数，从少到多</source>
        <translation>By translation length, shortest first</translation>
    </message>
    <message>
        <source>挑标记为默认的那条音轨；没有任何一条标默认时取第一条</source>
        <translation>Take the track marked default; the first track when none is marked</translation>
    </message>
    <message>
        <source>换个模型</source>
        <translation>Choose Another Model</translation>
    </message>
    <message>
        <source>换命名规则不会作废已有成品——旧名字仍然被认作「已完成」，只在条目上标「命名不一致」。要按新名字重出，选中后用「重新压制选中项」。</source>
        <translation>Changing the naming does not void existing outputs — the old names still count as &quot;done&quot; and the item is marked &quot;naming differs&quot;. To produce them under the new names, select them and use &quot;Re-burn selected&quot;.</translation>
    </message>
    <message>
        <source>捷克语</source>
        <translation>Czech</translation>
    </message>
    <message>
        <source>排版参数</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>探测不到画面尺寸，排版参数按横屏那套走</source>
        <translation>The picture size could not be probed; the landscape layout is used</translation>
    </message>
    <message>
        <source>推荐</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>描边/背景</source>
        <translation>Outline/background</translation>
    </message>
    <message>
        <source>提取内嵌字幕失败：</source>
        <translation>Couldn&apos;t extract the embedded subtitles: </translation>
    </message>
    <message>
        <source>提取音频 → </source>
        <translation>Extract Audio → </translation>
    </message>
    <message>
        <source>搜索文件</source>
        <translation>Search Files</translation>
    </message>
    <message>
        <source>搜索文件名</source>
        <translation>Search file names</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>播放第一个成品</source>
        <translation>Play the first result</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>收起</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>改了**字号 / 底部距离**之后用它。只把已完成的视频重烧一遍，**字幕文件不重做**。</source>
        <translation>Use it after changing **font size / bottom distance**. Burns finished videos again; **subtitle files are not remade**.</translation>
    </message>
    <message>
        <source>改了**目标语言 / 翻译引擎**之后用它。推翻「已完成」判定，按当前设置**把字幕一起重做**，原本已压制的再压一遍。</source>
        <translation>Use it after changing **target language / translation engine**. Overrides &quot;Done&quot; and **remakes the subtitles** with the current settings; videos burned before are burned again.</translation>
    </message>
    <message>
        <source>改分辨率 / 码率</source>
        <translation>Resolution / bitrate</translation>
    </message>
    <message>
        <source>改变全部行时间</source>
        <translation>Shift All Lines</translation>
    </message>
    <message>
        <source>改变当前和后续行时间</source>
        <translation>Shift Current and Following Lines</translation>
    </message>
    <message>
        <source>改变标记之间行时间</source>
        <translation>Shift Lines Between Markers</translation>
    </message>
    <message>
        <source>改变选择行时间</source>
        <translation>Shift Selected Lines</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>整个文件夹，自动识别、翻译、压制成片。</source>
        <translation>A whole folder: recognise, translate and burn in automatically.</translation>
    </message>
    <message>
        <source>整体进度</source>
        <translation>Overall progress</translation>
    </message>
    <message>
        <source>整批跑完后</source>
        <translation>When the batch is done</translation>
    </message>
    <message>
        <source>整词匹配</source>
        <translation>Whole words</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>文件 · %1$@</source>
        <translation>Files · %1$@</translation>
    </message>
    <message>
        <source>文件 · %1$@  已选 %2$@</source>
        <translation>Files · %1$@  Selected %2$@</translation>
    </message>
    <message>
        <source>文件不存在或无法访问</source>
        <translation>the file doesn&apos;t exist or can&apos;t be accessed</translation>
    </message>
    <message>
        <source>文件列表（转换）</source>
        <translation>File List (Convert)</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>The file name is too long.</translation>
    </message>
    <message>
        <source>文件小，速度接近 Turbo</source>
        <translation>Small file, nearly as fast as Turbo</translation>
    </message>
    <message>
        <source>文件持续在写入超过 30 分钟，已放弃自动处理</source>
        <translation>The file kept changing for more than 30 minutes; automatic processing gave up</translation>
    </message>
    <message>
        <source>文件详细信息</source>
        <translation>File details</translation>
    </message>
    <message>
        <source>文件超过 50 MB，不像字幕文件</source>
        <translation>The file is larger than 50 MB and does not look like a subtitle file</translation>
    </message>
    <message>
        <source>文件较大的主要原因：</source>
        <translation>Main reasons the file is large: </translation>
    </message>
    <message>
        <source>文件里有 %1$@ 段内容读不成字幕，没有导入</source>
        <translation>{%1$@|%1$@ part of the file could not be read as subtitles and was not imported|%1$@ parts of the file could not be read as subtitles and were not imported}</translation>
    </message>
    <message>
        <source>文件里有无法识别的字节，已换成 �</source>
        <translation>The file held bytes that could not be read; they were replaced with �</translation>
    </message>
    <message>
        <source>文件里没有可用的字幕内容</source>
        <translation>The file contains no usable subtitles.</translation>
    </message>
    <message>
        <source>文档上传失败</source>
        <translation>Document upload failed</translation>
    </message>
    <message>
        <source>文言文</source>
        <translation>Classical Chinese</translation>
    </message>
    <message>
        <source>文鼎 PL 中楷</source>
        <translation>AR PL UKai</translation>
    </message>
    <message>
        <source>断句</source>
        <translation>Segmentation</translation>
    </message>
    <message>
        <source>断句%1$@</source>
        <translation>Split %1$@</translation>
    </message>
    <message>
        <source>断句时机</source>
        <translation>Split timing</translation>
    </message>
    <message>
        <source>断句时机是「翻译后」时不导附加 SRT：那一档下原文没断过句、译文断过，两边条数对不上，导出来的双语会错位、导出来的原文又跟断句设置完全不符。把时机切回「翻译前」就恢复（勾选值保留）。</source>
        <translation>With splitting &quot;after translation&quot; no extra SRT is exported: the original is not split while the translation is, the cue counts differ, exported bilingual files would be misaligned and the original would ignore the split settings. Switch back to &quot;before translation&quot; to restore it (your ticks are kept).</translation>
    </message>
    <message>
        <source>断句档位</source>
        <translation>Split level</translation>
    </message>
    <message>
        <source>斯洛文尼亚语</source>
        <translation>Slovenian</translation>
    </message>
    <message>
        <source>旅行 Vlog</source>
        <translation>Travel Vlog</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>旋转 / 变速播放 / 音频轨道（只影响这里的预览画面，不影响导出结果）</source>
        <translation>Rotation / playback speed / audio track (affects this preview only, not the export)</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>无可用音轨</source>
        <translation>No audio track</translation>
    </message>
    <message>
        <source>无损封装</source>
        <translation>Lossless remux</translation>
    </message>
    <message>
        <source>无损直通</source>
        <translation>Lossless remux</translation>
    </message>
    <message>
        <source>无损直通 → %1$@</source>
        <translation>Lossless Remux → %1$@</translation>
    </message>
    <message>
        <source>无损转格式、压缩体积，一次处理一批。</source>
        <translation>Change formats losslessly or shrink files, a batch at a time.</translation>
    </message>
    <message>
        <source>无损，Apple 生态原生</source>
        <translation>Lossless, for Apple devices</translation>
    </message>
    <message>
        <source>无损，体积大</source>
        <translation>Lossless, large</translation>
    </message>
    <message>
        <source>无损，体积约 WAV 一半</source>
        <translation>Lossless, about half of WAV</translation>
    </message>
    <message>
        <source>无法写入任务请求</source>
        <translation>Cannot write the job request</translation>
    </message>
    <message>
        <source>无法写入字幕图像的临时文件</source>
        <translation>Couldn&apos;t write the temporary subtitle image file.</translation>
    </message>
    <message>
        <source>无法写入模型文件夹：%1$@</source>
        <translation>Cannot write to the models folder: %1$@</translation>
    </message>
    <message>
        <source>无法写入翻译请求</source>
        <translation>Cannot write the translation request</translation>
    </message>
    <message>
        <source>无法创建临时文件夹</source>
        <translation>Couldn&apos;t create a temporary folder.</translation>
    </message>
    <message>
        <source>无法创建临时输出目录：%1$@</source>
        <translation>Couldn&apos;t create the temporary output folder: %1$@</translation>
    </message>
    <message>
        <source>无法创建任务目录</source>
        <translation>Cannot create the job folder</translation>
    </message>
    <message>
        <source>无法创建预览缓存文件夹：%1$@</source>
        <translation>Could not create the preview cache folder: %1$@</translation>
    </message>
    <message>
        <source>无法唤起 TesselWhisper</source>
        <translation>Cannot start TesselWhisper</translation>
    </message>
    <message>
        <source>无法在「%1$@」创建子目录，原始文件保留原地</source>
        <translation>Cannot create a subfolder in “%1$@”; the original stays where it is</translation>
    </message>
    <message>
        <source>无法在「%1$@」里创建文件（可能是没有写权限）</source>
        <translation>Cannot create a file in “%1$@” (perhaps no write permission)</translation>
    </message>
    <message>
        <source>无法在「%1$@」里创建文件：%2$@</source>
        <translation>Cannot create a file in “%1$@”: %2$@</translation>
    </message>
    <message>
        <source>无法在工作区创建「%1$@」文件夹（可能是没有写权限），自动处理未启动</source>
        <translation>Cannot create the “%1$@” folder in the workspace (perhaps no write permission); automatic processing did not start</translation>
    </message>
    <message>
        <source>无法把输出文件移到目标位置：%1$@</source>
        <translation>Couldn&apos;t move the output file into place: %1$@</translation>
    </message>
    <message>
        <source>无法把预览文件移到缓存文件夹：%1$@</source>
        <translation>Could not move the preview file into the cache folder: %1$@</translation>
    </message>
    <message>
        <source>无法获取视频时长</source>
        <translation>Could not get the video&apos;s duration</translation>
    </message>
    <message>
        <source>无法计算相对路径，原始文件移到「%1$@」根目录</source>
        <translation>Cannot work out the relative path; the original goes to the top of “%1$@”</translation>
    </message>
    <message>
        <source>无法计算相对路径，输出放到「%1$@」根目录</source>
        <translation>Cannot work out the relative path; the output goes to the top of “%1$@”</translation>
    </message>
    <message>
        <source>无法记住该文件夹</source>
        <translation>Cannot remember this folder</translation>
    </message>
    <message>
        <source>无法访问选中的文件</source>
        <translation>The selected file can&apos;t be accessed.</translation>
    </message>
    <message>
        <source>无法识别文件的文字编码</source>
        <translation>The file&apos;s text encoding could not be recognized</translation>
    </message>
    <message>
        <source>无法读取该媒体文件</source>
        <translation>The media file can&apos;t be read.</translation>
    </message>
    <message>
        <source>无法读取该文件夹</source>
        <translation>The folder cannot be read</translation>
    </message>
    <message>
        <source>无法读取这个文件</source>
        <translation>This file could not be read</translation>
    </message>
    <message>
        <source>无法读取这个文件的时长，不能按原始体积的百分比压缩</source>
        <translation>This file&apos;s duration can&apos;t be read, so it can&apos;t be compressed to a percentage of its original size.</translation>
    </message>
    <message>
        <source>无法连接 TesselWhisper</source>
        <translation>Cannot Reach TesselWhisper</translation>
    </message>
    <message>
        <source>无法连接到 %1$@（连接被拒绝）</source>
        <translation>Could not connect to %1$@ (connection refused)</translation>
    </message>
    <message>
        <source>日志导出失败</source>
        <translation>Log export failed</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>旧的成品字幕删不掉，新文件无法就位：%1$@</source>
        <translation>The old subtitle output could not be removed, so the new file cannot take its place: %1$@</translation>
    </message>
    <message>
        <source>旧的成品视频删不掉，新文件无法就位：%1$@</source>
        <translation>The old video output could not be removed, so the new file cannot take its place: %1$@</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>时长未知，按体积反推不出目标码率</source>
        <translation>Unknown duration: no target bitrate can be derived from a size</translation>
    </message>
    <message>
        <source>时长未知，无法估算</source>
        <translation>The duration is unknown, so no estimate can be made.</translation>
    </message>
    <message>
        <source>时长过短</source>
        <translation>Too Short</translation>
    </message>
    <message>
        <source>时长（秒）</source>
        <translation>Duration (s)</translation>
    </message>
    <message>
        <source>时间倒置已略去</source>
        <translation>Reversed cues left out</translation>
    </message>
    <message>
        <source>时间倒置或空行</source>
        <translation>Reversed Times or Empty Text</translation>
    </message>
    <message>
        <source>时间格式不对，应该是 00:00:00,000</source>
        <translation>Wrong time format; it should be 00:00:00,000</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Time range</translation>
    </message>
    <message>
        <source>时间轴</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>时间轴修复</source>
        <translation>Timeline fix</translation>
    </message>
    <message>
        <source>时间轴缩放</source>
        <translation>Time scale</translation>
    </message>
    <message>
        <source>时间重叠</source>
        <translation>Overlap</translation>
    </message>
    <message>
        <source>是文件夹，不是视频文件</source>
        <translation>it&apos;s a folder, not a video file</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>显示 %1$@ / %2$@</source>
        <translation>Showing %1$@ / %2$@</translation>
    </message>
    <message>
        <source>显示 %1$@ / %2$@ 行</source>
        <translation>{%2$@|Showing %1$@ / %2$@ row|Showing %1$@ / %2$@ rows}</translation>
    </message>
    <message>
        <source>显示媒体信息</source>
        <translation>Show Media Info</translation>
    </message>
    <message>
        <source>显示详细媒体信息</source>
        <translation>Show Detailed Media Info</translation>
    </message>
    <message>
        <source>显示预览字幕</source>
        <translation>Show preview subtitles</translation>
    </message>
    <message>
        <source>普通话、粤语、中英混说、日语、韩语识别更准</source>
        <translation>More accurate for Mandarin, Cantonese, mixed Chinese-English, Japanese and Korean</translation>
    </message>
    <message>
        <source>暂不</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>暂不支持 .%1$@ 格式</source>
        <translation>the .%1$@ format isn&apos;t supported yet</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>暂停和停止都在当前这个视频处理完之后生效，不会中断正在生成的那一个</source>
        <translation>Pause and stop take effect after the current video is finished; the one being made is not interrupted</translation>
    </message>
    <message>
        <source>暂无自动处理记录</source>
        <translation>No automatic processing yet</translation>
    </message>
    <message>
        <source>更多操作</source>
        <translation>More actions</translation>
    </message>
    <message>
        <source>更改输出位置…</source>
        <translation>Change Output Location…</translation>
    </message>
    <message>
        <source>更新信息无法识别，可能是更新源出了问题，请稍后再试。</source>
        <translation>The update information can&apos;t be read. The update source may have a problem; please try again later.</translation>
    </message>
    <message>
        <source>更新信息的签名校验没有通过，已拒绝。请稍后再试，或到官网下载最新版本。</source>
        <translation>The update information failed signature verification and was rejected. Please try again later, or download the latest version from the official website.</translation>
    </message>
    <message>
        <source>更新源地址不是合法的 HTTPS 地址：%1$@</source>
        <translation>The update source is not a valid HTTPS address: %1$@</translation>
    </message>
    <message>
        <source>更新源：%1$@</source>
        <translation>Update feed: %1$@</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>替换…</source>
        <translation>Replace…</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>替换当前字幕？</source>
        <translation>Replace the current subtitles?</translation>
    </message>
    <message>
        <source>替换手动修改过的译文？</source>
        <translation>Replace translations you edited?</translation>
    </message>
    <message>
        <source>最后一句结束于</source>
        <translation>Last cue ends</translation>
    </message>
    <message>
        <source>最小时长</source>
        <translation>Min. duration</translation>
    </message>
    <message>
        <source>最小行间隔</source>
        <translation>Minimum Gap</translation>
    </message>
    <message>
        <source>最小行间隔（%1$@ 毫秒）</source>
        <translation>Minimum Gap (%1$@ ms)</translation>
    </message>
    <message>
        <source>最常见的原因是：视频所在的目录没有写权限（只读的磁盘、别的用户的文件夹），所以产物没地方放。两种解法：① 展开界面底部的「输出设置」，点「更改输出位置…」指定一个能写入的输出目录；② 改用「扫描文件夹…」导入一个有写权限的文件夹。</source>
        <translation>The most common reason: the videos&apos; folder cannot be written (a read-only disk, another user&apos;s folder), so the outputs have nowhere to go. Two ways out: ① open “Output settings” at the bottom and click “Change output location…” to choose a writable output folder; ② use “Scan folder…” to import a folder you can write to.</translation>
    </message>
    <message>
        <source>最短 %1$@ 秒</source>
        <translation>At least %1$@ s</translation>
    </message>
    <message>
        <source>有 %1$@ 个不是普通文件（管道、设备或套接字），没有列出来：%2$@</source>
        <translation>{%1$@|%1$@ item is not a regular file (a pipe, device or socket), so it is not listed: %2$@|%1$@ items are not regular files (pipes, devices or sockets), so they are not listed: %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 个文件不存在，没有加入：%2$@</source>
        <translation>{%1$@|%1$@ file does not exist and was not added: %2$@|%1$@ files do not exist and were not added: %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 个文件处理失败，已跳过不再重试</source>
        <translation>{%1$@|%1$@ file failed and is skipped from now on|%1$@ files failed and are skipped from now on}</translation>
    </message>
    <message>
        <source>有 %1$@ 个文件夹读不到，里面的视频没有列出来：%2$@</source>
        <translation>{%1$@|%1$@ folder could not be read, so the videos in it are not listed: %2$@|%1$@ folders could not be read, so the videos in them are not listed: %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 个文件所在的文件夹进不去（没有权限），没有列出来：%2$@</source>
        <translation>{%1$@|%1$@ file is in a folder that cannot be opened (no permission), so it is not listed: %2$@|%1$@ files are in folders that cannot be opened (no permission), so they are not listed: %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 个是批量字幕自己压制的成品，不再当作源视频，没有加入：%2$@</source>
        <translation>{%1$@|%1$@ file is a video Batch Subtitles burned itself; it is not taken as a source and was not added: %2$@|%1$@ files are videos Batch Subtitles burned itself; they are not taken as sources and were not added: %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 个是文件夹，没有加入（整个文件夹请用「扫描文件夹…」）：%2$@</source>
        <translation>{%1$@|%1$@ is a folder and was not added (use “Scan Folder…” for a whole folder): %2$@|%1$@ are folders and were not added (use “Scan Folder…” for a whole folder): %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 个视频读不出来（文件是空的、不完整或者不是视频），没有列出来：%2$@</source>
        <translation>{%1$@|%1$@ video cannot be read (the file is empty, incomplete or not a video), so it is not listed: %2$@|%1$@ videos cannot be read (the files are empty, incomplete or not videos), so they are not listed: %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 个视频读不到（没有读权限），没有列出来：%2$@</source>
        <translation>{%1$@|%1$@ video could not be read (no read permission), so it is not listed: %2$@|%1$@ videos could not be read (no read permission), so they are not listed: %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 个视频还没有字幕、要先识别语音——**它们的字符数算不出来**（字幕还不存在），上面那个字符数不含这几个，实际翻译量会更多。识别本身的耗时也没算进去。</source>
        <translation>{%1$@|%1$@ video has no subtitles yet and needs speech recognition first — **its characters cannot be counted** (its subtitles do not exist yet), so the figure above leaves it out and the real amount will be larger. Recognition time is not counted either.|%1$@ videos have no subtitles yet and need speech recognition first — **their characters cannot be counted** (the subtitles do not exist yet), so the figure above leaves them out and the real amount will be larger. Recognition time is not counted either.}</translation>
    </message>
    <message>
        <source>有 %1$@ 个链接指向的文件不存在，没有列出来：%2$@</source>
        <translation>{%1$@|%1$@ link points to a file that does not exist, so it is not listed: %2$@|%1$@ links point to files that do not exist, so they are not listed: %2$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 份同名字幕读不到（%2$@），没有采用，它们的视频也不做识别，免得覆盖它们：%3$@</source>
        <translation>{%1$@|%1$@ same-name subtitle file cannot be read (%2$@); it was not used, and its video will not be recognised so as not to overwrite it: %3$@|%1$@ same-name subtitle files cannot be read (%2$@); they were not used, and their videos will not be recognised so as not to overwrite them: %3$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 份选中的字幕读不到（%2$@），没有采用：%3$@</source>
        <translation>{%1$@|%1$@ chosen subtitle file cannot be read (%2$@) and was not used: %3$@|%1$@ chosen subtitle files cannot be read (%2$@) and were not used: %3$@}</translation>
    </message>
    <message>
        <source>有 %1$@ 条字幕的结束时间早于开始时间，导出和生成视频时会略去，改好时间即可</source>
        <translation>{%1$@|%1$@ cue ends before it starts; exports and videos leave it out until its times are fixed|%1$@ cues end before they start; exports and videos leave them out until their times are fixed}</translation>
    </message>
    <message>
        <source>有 %1$@ 条字幕的结束时间早于开始时间，已略去</source>
        <translation>{%1$@|%1$@ subtitle ends before it starts and was left out|%1$@ subtitles end before they start and were left out}</translation>
    </message>
    <message>
        <source>有 %1$@ 条译文是手动修改过的，重新翻译会用新的译文替换它们。替换后可以撤销。</source>
        <translation>{%1$@|%1$@ translation was edited by hand. Translating again replaces it with a new translation; you can undo this.|%1$@ translations were edited by hand. Translating again replaces them with new translations; you can undo this.}</translation>
    </message>
    <message>
        <source>有 %1$@ 行重叠太多，无法自动调整，请手动修改。</source>
        <translation>{%1$@|%1$@ line overlaps too much to adjust automatically. Please fix it by hand.|%1$@ lines overlap too much to adjust automatically. Please fix them by hand.}</translation>
    </message>
    <message>
        <source>有些内容只在 Klemvo 里，确定要退出吗？</source>
        <translation>Some work exists only in Klemvo. Quit anyway?</translation>
    </message>
    <message>
        <source>有的字幕文件里有内容**读不成字幕**，这些内容没有翻译，也没有压进视频；是哪个文件、几段，把鼠标停在对应条目的「… 段没读成字幕」标记上就能看到。</source>
        <translation>Some subtitle files hold parts that **could not be read as subtitles**; those parts were not translated or burned into the videos. Hover over the “… unreadable” badge of an item to see which file and how many parts.</translation>
    </message>
    <message>
        <source>有道智云</source>
        <translation>Youdao AI Cloud</translation>
    </message>
    <message>
        <source>朝鲜</source>
        <translation>Korea</translation>
    </message>
    <message>
        <source>未下载</source>
        <translation>Not downloaded</translation>
    </message>
    <message>
        <source>未完成的（排除已完成 / 失败）</source>
        <translation>Unfinished (excluding done / failed)</translation>
    </message>
    <message>
        <source>未导入视频</source>
        <translation>No video imported</translation>
    </message>
    <message>
        <source>未找到匹配项</source>
        <translation>No matches</translation>
    </message>
    <message>
        <source>未检测到 TesselWhisper</source>
        <translation>TesselWhisper Not Found</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>未知容器</source>
        <translation>Unknown container</translation>
    </message>
    <message>
        <source>未知帧率</source>
        <translation>Unknown frame rate</translation>
    </message>
    <message>
        <source>未知状态：%1$@</source>
        <translation>Unknown status: %1$@</translation>
    </message>
    <message>
        <source>未知码率</source>
        <translation>Unknown bitrate</translation>
    </message>
    <message>
        <source>未知编码</source>
        <translation>Unknown codec</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>未知音频编码</source>
        <translation>Unknown audio codec</translation>
    </message>
    <message>
        <source>未配置工作区</source>
        <translation>No workspace set up</translation>
    </message>
    <message>
        <source>本应用使用了以下开源库</source>
        <translation>Open-source software used by this application</translation>
    </message>
    <message>
        <source>本机离线、不要 Key、不花钱。第一次使用时下载翻译模型（约 1.1 GB）</source>
        <translation>Offline on this computer, no key, no cost. Downloads the translation model (about 1.1 GB) on first use</translation>
    </message>
    <message>
        <source>本次会话内不再抽检</source>
        <translation>Skip this check for the rest of the session</translation>
    </message>
    <message>
        <source>本次的识别结果**没有写入**——源视频所在目录里的文件一律不覆盖。要改用识别结果，把已有的那份挪走或改名后重新扫描。</source>
        <translation>This recognition result was **not written** — files in the source video&apos;s folder are never overwritten. To use the recognition result, move or rename the existing file and scan again.</translation>
    </message>
    <message>
        <source>本次跳过语音识别。</source>
        <translation>Speech recognition was skipped this time.</translation>
    </message>
    <message>
        <source>柔和灰</source>
        <translation>Soft Gray</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>查找内容</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找和替换（Ctrl+F）</source>
        <translation>Find and replace (Ctrl+F)</translation>
    </message>
    <message>
        <source>查找替换</source>
        <translation>Find and replace</translation>
    </message>
    <message>
        <source>查看失败原因…</source>
        <translation>Show Failure Reasons…</translation>
    </message>
    <message>
        <source>查看进度</source>
        <translation>Show Progress</translation>
    </message>
    <message>
        <source>查看队列</source>
        <translation>Show Queue</translation>
    </message>
    <message>
        <source>查看队列 · %1$@</source>
        <translation>View Queue · %1$@</translation>
    </message>
    <message>
        <source>查询翻译状态失败</source>
        <translation>Checking the translation status failed</translation>
    </message>
    <message>
        <source>标了「示例文字」的那一张，画面上的字是我们放的样例——译文此刻还没生成，所以双语的第二行必然是示例。字号和位置照样是准的。</source>
        <translation>On the card marked &quot;Sample text&quot; the words are our sample — the translation does not exist yet, so a bilingual second line is always a sample. Size and position are still exact.</translation>
    </message>
    <message>
        <source>标记此行</source>
        <translation>Mark this row</translation>
    </message>
    <message>
        <source>标记这一行，方便之后复查。导出时它的序号会加两个 0（如 5 → 500）</source>
        <translation>Mark this row to review it later. On export its number gets two extra zeros (5 → 500).</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>检查更新失败：%1$@</source>
        <translation>Couldn&apos;t check for updates: %1$@</translation>
    </message>
    <message>
        <source>检查重叠、过短、语速过快等问题，只报告不修改</source>
        <translation>Check for overlaps, too-short cues, too-fast reading and more; reports only, changes nothing</translation>
    </message>
    <message>
        <source>检测中…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>检测可用性</source>
        <translation>Check availability</translation>
    </message>
    <message>
        <source>模型名</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>模型已更新，需要重新下载；下载完成后旧文件会自动删除</source>
        <translation>The model was updated and must be downloaded again; the old files are removed once the download finishes</translation>
    </message>
    <message>
        <source>模型文件写入磁盘失败，请检查磁盘状态后重试。</source>
        <translation>Writing the model file to disk failed. Check the disk, then retry.</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>横屏</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>横屏 %1$@</source>
        <translation>Landscape %1$@</translation>
    </message>
    <message>
        <source>横屏的</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>横竖屏共用这两项（字号和底部距离才是分两套的）。改完不会让已压好的成品变成未完成——它们不改变字幕文件内容、只改变画面，要按新样式重出请用「重新压制」。</source>
        <translation>Landscape and portrait share these two (only size and bottom distance have two sets). Changing them does not make finished outputs unfinished — they change the picture, not the subtitle files; to burn again in the new style use &quot;Re-burn&quot;.</translation>
    </message>
    <message>
        <source>正在保存到系统钥匙环…如果钥匙环请求解锁，解锁后才会保存。</source>
        <translation>Saving to the system keyring… If the keyring asks to be unlocked, the key is saved once it is unlocked.</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>正在准备预览…</source>
        <translation>Preparing preview…</translation>
    </message>
    <message>
        <source>正在切分字幕…</source>
        <translation>Splitting into cues…</translation>
    </message>
    <message>
        <source>正在加载模型…</source>
        <translation>Loading the model…</translation>
    </message>
    <message>
        <source>正在加载识别模型…</source>
        <translation>Loading the recognition model…</translation>
    </message>
    <message>
        <source>正在唤起 TesselWhisper…</source>
        <translation>Starting TesselWhisper…</translation>
    </message>
    <message>
        <source>正在处理…</source>
        <translation>Processing…</translation>
    </message>
    <message>
        <source>正在扫描…</source>
        <translation>Scanning…</translation>
    </message>
    <message>
        <source>正在扫描文件夹…</source>
        <translation>Scanning folder…</translation>
    </message>
    <message>
        <source>正在找最近的关键帧…</source>
        <translation>Looking for the nearest keyframe…</translation>
    </message>
    <message>
        <source>正在抽取音频…</source>
        <translation>Extracting audio…</translation>
    </message>
    <message>
        <source>正在换用另一个下载源，这个文件从头下载…</source>
        <translation>Switching to the other download source; this file starts again from the beginning…</translation>
    </message>
    <message>
        <source>正在提取内嵌字幕…</source>
        <translation>Extracting the embedded subtitle…</translation>
    </message>
    <message>
        <source>正在收尾…</source>
        <translation>Finishing…</translation>
    </message>
    <message>
        <source>正在整理日志…</source>
        <translation>Collecting the log…</translation>
    </message>
    <message>
        <source>正在检查识别模型…</source>
        <translation>Checking the recognition model…</translation>
    </message>
    <message>
        <source>正在检测 TesselWhisper 是否可用…（选中的 %1$@ 个视频缺字幕，需要它来识别）</source>
        <translation>{%1$@|Checking whether TesselWhisper is available… (%1$@ selected video lacks subtitles and needs it for recognition)|Checking whether TesselWhisper is available… (%1$@ selected videos lack subtitles and need it for recognition)}</translation>
    </message>
    <message>
        <source>正在检测 TesselWhisper…</source>
        <translation>Checking for TesselWhisper…</translation>
    </message>
    <message>
        <source>正在渲染样张…</source>
        <translation>Rendering samples…</translation>
    </message>
    <message>
        <source>正在监控「%1$@」（含子文件夹）</source>
        <translation>Watching “%1$@” (with subfolders)</translation>
    </message>
    <message>
        <source>正在识别语言…</source>
        <translation>Detecting language…</translation>
    </message>
    <message>
        <source>正在识别语音…</source>
        <translation>Recognising speech…</translation>
    </message>
    <message>
        <source>正在读取媒体信息 %1$@/%2$@</source>
        <translation>Reading media information %1$@/%2$@</translation>
    </message>
    <message>
        <source>正在读取媒体信息，读完才能估算目标码率</source>
        <translation>Reading media information; the target bitrate is estimated once done</translation>
    </message>
    <message>
        <source>正在读取媒体信息，读完才能判断能不能提取音频</source>
        <translation>Reading media information; whether audio can be extracted is known once done</translation>
    </message>
    <message>
        <source>正在读取媒体信息，读完才能判断能否直通</source>
        <translation>Reading media information; whether it can be copied is known once done</translation>
    </message>
    <message>
        <source>正在读取文件信息…</source>
        <translation>Reading file information…</translation>
    </message>
    <message>
        <source>正在转写…</source>
        <translation>Transcribing…</translation>
    </message>
    <message>
        <source>正在转写或翻译，等它结束后再试</source>
        <translation>A transcription or translation is running; try again when it has finished</translation>
    </message>
    <message>
        <source>此封装格式需要先换到 MP4 才能预览。不重新编码，通常几秒完成。</source>
        <translation>This container must be rewrapped as MP4 before it can be previewed. Nothing is re-encoded; it usually takes a few seconds.</translation>
    </message>
    <message>
        <source>此格式支持转换，但暂不支持内置预览</source>
        <translation>This format can be converted but not previewed here yet</translation>
    </message>
    <message>
        <source>每个文件压缩到不大于 %1$@ MB</source>
        <translation>Compress each file to at most %1$@ MB</translation>
    </message>
    <message>
        <source>每个文件按自身原始体积计算，不会因体积差异被过度压缩</source>
        <translation>Each file is measured against its own size, so none is over-compressed</translation>
    </message>
    <message>
        <source>每个文件独立压制，各自不超过该体积上限（不是整批合计）</source>
        <translation>Each file is encoded on its own and stays under this cap (not the batch total)</translation>
    </message>
    <message>
        <source>每个文件都挑第 N 条音轨（按音轨顺序，不是流序号）；音轨数不够的文件会被跳过</source>
        <translation>Take the N-th audio track of each file (track order, not stream index); files with fewer tracks are skipped</translation>
    </message>
    <message>
        <source>每个视频在每个要跑的阶段各算一步；失败的条目也算走完（它不会再回来），失败原因看列表里那一行。</source>
        <translation>Each video counts as one step in each phase it goes through; a failed item counts as finished (it will not come back) — see its row in the list for the reason.</translation>
    </message>
    <message>
        <source>每条 ≤%1$@ 字</source>
        <translation>{%1$@|≤%1$@ character per cue|≤%1$@ characters per cue}</translation>
    </message>
    <message>
        <source>每条最多字数</source>
        <translation>Max chars per cue</translation>
    </message>
    <message>
        <source>每秒超过 %1$@ 个字</source>
        <translation>{%1$@|More than %1$@ character per second|More than %1$@ characters per second}</translation>
    </message>
    <message>
        <source>比 Turbo 慢、比完整版快，需要 12 GB 以上内存</source>
        <translation>Slower than Turbo, faster than the full model, needs 12 GB of memory or more</translation>
    </message>
    <message>
        <source>没有从文件管理器收到可用的文件。</source>
        <translation>No usable files were received from the file manager.</translation>
    </message>
    <message>
        <source>没有写入权限，无法保存模型文件。</source>
        <translation>No write permission; the model file cannot be saved.</translation>
    </message>
    <message>
        <source>没有写入目标文件夹的权限</source>
        <translation>No permission to write to the destination folder.</translation>
    </message>
    <message>
        <source>没有可封装的字幕内容</source>
        <translation>There are no subtitles to embed.</translation>
    </message>
    <message>
        <source>没有可渲染的样张（勾选的条目里取不到画面）。仍然可以开始——这只影响抽检，不影响处理。</source>
        <translation>No samples to render (no frame could be taken from the ticked items). You can still start — this only affects the check, not the processing.</translation>
    </message>
    <message>
        <source>没有字幕</source>
        <translation>No subtitles</translation>
    </message>
    <message>
        <source>没有字幕被移动</source>
        <translation>No cues were moved</translation>
    </message>
    <message>
        <source>没有扩展名，无法识别格式</source>
        <translation>it has no file extension, so its format can&apos;t be recognized</translation>
    </message>
    <message>
        <source>没有文件管理器响应，也没有应用能打开这个文件夹。输出的文件都在这里：
%1$@</source>
        <translation>No file manager answered, and no application could open this folder. The output files are here:
%1$@</translation>
    </message>
    <message>
        <source>没有检测到 TesselWhisper</source>
        <translation>TesselWhisper was not found</translation>
    </message>
    <message>
        <source>没有检测到 TesselWhisper，Hy-MT2 离线翻译需要它才能工作</source>
        <translation>TesselWhisper was not found; Hy-MT2 offline translation needs it</translation>
    </message>
    <message>
        <source>没有检测到 TesselWhisper，请先安装（手动为视频准备好同名 SRT 放回这个文件夹再重新扫描，同样可以走后面的翻译/生成流程）</source>
        <translation>TesselWhisper was not found. Install it first (or put SRT files named like the videos into this folder and scan again; translation and generation work the same)</translation>
    </message>
    <message>
        <source>没有正在预览的文件</source>
        <translation>No file is being previewed</translation>
    </message>
    <message>
        <source>没有识别到有效语音，请确认视频里有清晰的人声</source>
        <translation>No usable speech was recognized. Make sure the video has clear voices</translation>
    </message>
    <message>
        <source>没有读取源文件或写入目标文件夹的权限</source>
        <translation>No permission to read the source file or to write to the destination folder.</translation>
    </message>
    <message>
        <source>没有读权限</source>
        <translation>no read permission</translation>
    </message>
    <message>
        <source>没有重叠的字幕，无需调整。</source>
        <translation>No subtitles overlap; nothing to adjust.</translation>
    </message>
    <message>
        <source>没有需要转换的字形：%1$@ 条字幕都保持原样。「只转字形」只在本机换简繁字形，不会翻译；要把其他语言译成中文，请改选「地道用词」</source>
        <translation>{%1$@|Nothing to convert: the %1$@ subtitle was left as it is. Characters Only swaps Simplified and Traditional characters on this computer and does not translate; to translate another language into Chinese, choose Idiomatic Wording|Nothing to convert: all %1$@ subtitles were left as they are. Characters Only swaps Simplified and Traditional characters on this computer and does not translate; to translate another language into Chinese, choose Idiomatic Wording}</translation>
    </message>
    <message>
        <source>没能从系统钥匙环读取 API Key：%1$@</source>
        <translation>Could not read the API key from the system keyring: %1$@</translation>
    </message>
    <message>
        <source>没能把 API Key 保存到系统钥匙环：%1$@</source>
        <translation>Could not save the API key to the system keyring: %1$@</translation>
    </message>
    <message>
        <source>没读成字幕</source>
        <translation>Unreadable</translation>
    </message>
    <message>
        <source>沿着当前筛选/排序后看得见的行走；全文看左下角编辑框，或鼠标悬停</source>
        <translation>Walks the visible lines in the current filter and order; see the full text in the editor at the bottom left, or hover</translation>
    </message>
    <message>
        <source>波兰语</source>
        <translation>Polish</translation>
    </message>
    <message>
        <source>波纹删除选中的片段</source>
        <translation>Ripple-delete the selected clip</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>泰语</source>
        <translation>Thai</translation>
    </message>
    <message>
        <source>海外服务，可用 AI Studio 的免费额度；需要能访问 Gemini 的 API 地址</source>
        <translation>Overseas service; the AI Studio free quota can be used; needs access to the Gemini API host</translation>
    </message>
    <message>
        <source>海外服务，用 Bearer Key 调用；需要能访问 OpenAI 的 API 地址，国内网络可能要走代理</source>
        <translation>Overseas service using a Bearer key; needs access to the OpenAI API host, and networks in mainland China may need a proxy</translation>
    </message>
    <message>
        <source>海外，翻译质量最好，免费版 Key 以 :fx 结尾，本 App 会自动识别切换到免费版接口</source>
        <translation>Overseas; best translation quality. Free keys end in :fx, and this app switches to the free API automatically</translation>
    </message>
    <message>
        <source>消除重叠</source>
        <translation>Remove Overlaps</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>清掉当前这份字幕（不会动磁盘上的 SRT 文件）</source>
        <translation>Clear these subtitles (SRT files on disk are not touched)</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清空失败记录，这些文件会在下次扫描时重新处理</source>
        <translation>Clear the failures; those files are processed again at the next scan</translation>
    </message>
    <message>
        <source>清空当前字幕？</source>
        <translation>Clear the current subtitles?</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清除已完成</source>
        <translation>Clear Completed</translation>
    </message>
    <message>
        <source>源容器 %1$@ 不能跟随写出，成品按 MP4 输出。（可跟随的容器只有 MP4 / MOV / M4V）</source>
        <translation>The source container %1$@ cannot be kept, so the output is MP4. (Only MP4 / MOV / M4V can be kept.)</translation>
    </message>
    <message>
        <source>源文件无法读取或已损坏</source>
        <translation>The source file cannot be read or is damaged.</translation>
    </message>
    <message>
        <source>源文件无法读取音视频轨道</source>
        <translation>The audio and video tracks of the source file can&apos;t be read.</translation>
    </message>
    <message>
        <source>源文件里的每一条音轨都写进输出文件</source>
        <translation>Every audio track of the source is written to the output</translation>
    </message>
    <message>
        <source>源视频低于所选分辨率时，按原分辨率导出</source>
        <translation>Smaller sources keep their own resolution</translation>
    </message>
    <message>
        <source>源视频所在目录没有写权限，原文字幕改存到输出目录：%1$@</source>
        <translation>The source video&apos;s folder cannot be written, so the original subtitle was saved to the output folder: %1$@</translation>
    </message>
    <message>
        <source>源视频旁边已经有「%1$@」，直接采用它作为原文字幕。</source>
        <translation>&quot;%1$@&quot; is already next to the source video and is used as the original subtitle. </translation>
    </message>
    <message>
        <source>源语言与目标语言相同（%1$@），已跳过翻译</source>
        <translation>The source language is the same as the target language (%1$@); translation skipped</translation>
    </message>
    <message>
        <source>点「导出」时会再确认一次</source>
        <translation>Export will ask once more</translation>
    </message>
    <message>
        <source>点「检查更新」才会联网查一次，**平时不会在后台检查**。更新信息用 Ed25519 签名校验，签名对不上会被直接拒绝；Klemvo 只提示新版本并打开下载页，不会自己下载或安装。</source>
        <translation>Klemvo goes online only when you click “Check for Updates”, **never in the background**. Update information is verified with an Ed25519 signature and rejected when it does not match; Klemvo only tells you about a new version and opens its download page, it never downloads or installs anything itself.</translation>
    </message>
    <message>
        <source>点一下：右边的实时预览换成这条视频的画面和它自己的第一条字幕</source>
        <translation>Click: the live preview on the right shows this video&apos;s picture and its own first subtitle</translation>
    </message>
    <message>
        <source>点击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>点选片段后 Backspace 删除 · 原地留空，拖动分割点会磁吸对齐</source>
        <translation>Click a segment, Backspace deletes it · a gap stays, dragged split points snap</translation>
    </message>
    <message>
        <source>点选片段后 Backspace 删除 · 后面内容自动贴齐</source>
        <translation>Click a segment, Backspace deletes it · what follows moves up</translation>
    </message>
    <message>
        <source>烧录</source>
        <translation>Burn In</translation>
    </message>
    <message>
        <source>爱沙尼亚语</source>
        <translation>Estonian</translation>
    </message>
    <message>
        <source>版本 %1$@</source>
        <translation>Version %1$@</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>独立于档位，对长/中/短都生效；当前时机是「翻译后」，所以数的是「译文」字数</source>
        <translation>Independent of the level, applies to long / medium / short; the timing is &quot;after translation&quot;, so it counts the translation&apos;s characters</translation>
    </message>
    <message>
        <source>独立于档位，对长/中/短都生效；数的是「原文」字数，译文长度不受它控制</source>
        <translation>Independent of the level, applies to long / medium / short; it counts the source text&apos;s characters and does not limit the translation</translation>
    </message>
    <message>
        <source>独立子文件夹</source>
        <translation>Separate subfolder</translation>
    </message>
    <message>
        <source>现在在这个名字下的文件不是刚才问的那一个，没有动它。再点一次「重试」，会重新核对。</source>
        <translation>The file now under this name is not the one you were asked about, so it was left alone. Click “Retry” to check again.</translation>
    </message>
    <message>
        <source>现在还不能导出</source>
        <translation>Cannot export yet</translation>
    </message>
    <message>
        <source>瑞典语</source>
        <translation>Swedish</translation>
    </message>
    <message>
        <source>生成失败</source>
        <translation>Generation failed</translation>
    </message>
    <message>
        <source>生成字幕</source>
        <translation>Generate Subtitles</translation>
    </message>
    <message>
        <source>生成字幕和 Hy-MT2 翻译都在本机离线完成，用到的模型第一次使用时下载。在这里可以提前下载，或删除不用的模型腾出磁盘空间。</source>
        <translation>Subtitle generation and Hy-MT2 translation run offline on this computer; the models they use are downloaded the first time. Download them ahead of time here, or delete unused ones to free disk space.</translation>
    </message>
    <message>
        <source>生成字幕失败</source>
        <translation>Subtitle generation failed</translation>
    </message>
    <message>
        <source>生成字幕文件</source>
        <translation>Write subtitle files</translation>
    </message>
    <message>
        <source>生成字幕需要先下载识别模型。下载完会自动开始生成。</source>
        <translation>Generating subtitles needs a recognition model first. Generation starts by itself once it is downloaded.</translation>
    </message>
    <message>
        <source>生成视频中</source>
        <translation>Generating video</translation>
    </message>
    <message>
        <source>生成视频失败：%1$@</source>
        <translation>Video generation failed: %1$@</translation>
    </message>
    <message>
        <source>用 Klemvo 播放器打开</source>
        <translation>Open in Klemvo Player</translation>
    </message>
    <message>
        <source>用 TesselWhisper 听写这个视频，生成字幕</source>
        <translation>Transcribe this video with TesselWhisper to make subtitles</translation>
    </message>
    <message>
        <source>用 TesselWhisper 生成字幕</source>
        <translation>Generate Subtitles with TesselWhisper</translation>
    </message>
    <message>
        <source>用左边播放器当前停在的位置填进来</source>
        <translation>Fill in the player&apos;s current position</translation>
    </message>
    <message>
        <source>用所选服务翻译全部字幕</source>
        <translation>Translate every subtitle with the chosen service</translation>
    </message>
    <message>
        <source>用新成品替换「%1$@」？</source>
        <translation>Replace “%1$@” with the new output?</translation>
    </message>
    <message>
        <source>用来滤掉几秒的片头碎片。**只取消勾选，不从列表里删**，也不会在你调低阈值时替你勾回来（要勾回来用「全选」）。**探测不到时长的条目永远不过滤**——「不知道多长」不等于「很短」。</source>
        <translation>Filters out intro fragments a few seconds long. **It only unticks, never removes from the list**, and does not tick videos again when you lower the threshold (use &quot;Select All&quot; for that). **Items whose duration is unknown are never filtered** — &quot;unknown length&quot; is not &quot;short&quot;.</translation>
    </message>
    <message>
        <source>用默认播放器打开</source>
        <translation>Open in Default Player</translation>
    </message>
    <message>
        <source>画幅未知</source>
        <translation>Size unknown</translation>
    </message>
    <message>
        <source>画幅未知 %1$@</source>
        <translation>Size unknown %1$@</translation>
    </message>
    <message>
        <source>画质零损失</source>
        <translation>Full quality</translation>
    </message>
    <message>
        <source>画质风险高：%1$@ kbps 远低于 %2$@p 建议下限 %3$@ kbps，画面会明显模糊</source>
        <translation>High quality risk: %1$@ kbps is far below the %3$@ kbps suggested for %2$@p; the picture will be visibly blurry</translation>
    </message>
    <message>
        <source>画质风险高：有效码率约 %1$@ kbps（远低于 %2$@p 建议下限 %3$@ kbps），画面会明显模糊</source>
        <translation>High quality risk: the effective bitrate is about %1$@ kbps (far below the recommended minimum of %3$@ kbps for %2$@p), so the picture will be noticeably blurry.</translation>
    </message>
    <message>
        <source>画面显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>画面样式与断句</source>
        <translation>Picture Style and Line Breaks</translation>
    </message>
    <message>
        <source>白字半透底</source>
        <translation>White on Translucent Box</translation>
    </message>
    <message>
        <source>白字垫一层半透明黑底，不带阴影。画面花、明暗交错时最保险。</source>
        <translation>White text on a translucent black box, without a shadow. The safest choice for busy pictures with mixed light and dark areas.</translation>
    </message>
    <message>
        <source>白字配黑色阴影——默认效果，不改这个开关就是这个样子。</source>
        <translation>White text with a black shadow: the default look, which stays as long as you leave this setting alone.</translation>
    </message>
    <message>
        <source>白字黑影</source>
        <translation>White with Shadow</translation>
    </message>
    <message>
        <source>白转一场</source>
        <translation>No effect</translation>
    </message>
    <message>
        <source>百度翻译开放平台</source>
        <translation>Baidu Translate Open Platform</translation>
    </message>
    <message>
        <source>百度翻译请求失败</source>
        <translation>Baidu Translate request failed</translation>
    </message>
    <message>
        <source>监听文件夹</source>
        <translation>Watch folders</translation>
    </message>
    <message>
        <source>监控的文件夹不见了，正在重新检查工作区</source>
        <translation>A watched folder is gone; checking the workspace again</translation>
    </message>
    <message>
        <source>监控的文件夹已不存在或无法访问，已停止 %1$@ 个进行中的任务</source>
        <translation>{%1$@|A watched folder no longer exists or cannot be reached; %1$@ job in progress was stopped|A watched folder no longer exists or cannot be reached; %1$@ jobs in progress were stopped}</translation>
    </message>
    <message>
        <source>监控的文件夹已不存在或无法访问，自动处理已暂停</source>
        <translation>A watched folder no longer exists or cannot be reached; automatic processing is paused</translation>
    </message>
    <message>
        <source>目标体积太小，已按码率下限重新计算：实际输出约 %1$@，比原文件（%2$@）还大，压缩没有意义</source>
        <translation>The target size is too small, so it was recalculated at the minimum bitrate: the output will be about %1$@, larger than the original file (%2$@), so compressing makes no sense.</translation>
    </message>
    <message>
        <source>目标封装跟源相同且所有轨都保留，输出内容跟源文件一致；换成其它封装才有实际作用</source>
        <translation>Target container equals the source and every track is kept: the output equals the source; choose another container for a real change</translation>
    </message>
    <message>
        <source>目标文件夹不存在</source>
        <translation>The destination folder does not exist.</translation>
    </message>
    <message>
        <source>目标文件夹在处理期间被移走或替换</source>
        <translation>The destination folder was moved or replaced during processing</translation>
    </message>
    <message>
        <source>目标文件夹在处理期间被移走或替换，输出没有写入</source>
        <translation>The destination folder was moved or replaced during processing; the output was not written</translation>
    </message>
    <message>
        <source>目标码率下预计输出约 %1$@，比原文件（%2$@）还大，压缩没有意义</source>
        <translation>At this bitrate the output would be about %1$@, larger than the original (%2$@); compressing makes no sense</translation>
    </message>
    <message>
        <source>目标语言</source>
        <translation>Target language</translation>
    </message>
    <message>
        <source>目标语言是韩语，而「%1$@」不含韩文字形，韩文会改用内置思源黑体来画</source>
        <translation>The target language is Korean and &quot;%1$@&quot; has no Korean glyphs; Korean will be drawn in the bundled Source Han Sans</translation>
    </message>
    <message>
        <source>目标语言是韩语，而「%1$@」不含韩文字形，韩文会改用内置思源黑体来画。想统一字体请选「内置思源黑体」。</source>
        <translation>The target language is Korean and &quot;%1$@&quot; has no Korean glyphs, so Korean is drawn in the built-in Source Han Sans. For one font throughout choose &quot;Built-in Source Han Sans&quot;.</translation>
    </message>
    <message>
        <source>直接加入的 %1$@ 个视频（没有绑定文件夹）</source>
        <translation>{%1$@|%1$@ video added directly (no folder)|%1$@ videos added directly (no folder)}</translation>
    </message>
    <message>
        <source>直接加入的视频，不在扫描文件夹里；重新扫描不会把它清掉</source>
        <translation>Added directly, not in the scanned folder; a rescan does not remove it</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>短</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>短于 %1$@ 秒</source>
        <translation>{%1$@|Shorter than %1$@ second|Shorter than %1$@ seconds}</translation>
    </message>
    <message>
        <source>短于这个时长的 %1$@ 个视频**已自动取消勾选**（条目还在列表里，想跑就自己勾回来）</source>
        <translation>{%1$@|%1$@ video shorter than this **was unticked automatically** (it stays in the list; tick it again to process it)|%1$@ videos shorter than this **were unticked automatically** (they stay in the list; tick them again to process them)}</translation>
    </message>
    <message>
        <source>短的先跑</source>
        <translation>Shortest first</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>磁盘剩余空间不够放临时预览文件</source>
        <translation>Not enough free disk space for the temporary preview file</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>Not enough disk space.</translation>
    </message>
    <message>
        <source>磁盘空间不足，无法保存模型文件。请清理磁盘后重试。</source>
        <translation>Not enough disk space to save the model file. Free up space, then retry.</translation>
    </message>
    <message>
        <source>磁盘空间不足：还需要约 %1$@，当前只剩 %2$@。请清理磁盘后重试。</source>
        <translation>Not enough disk space: about %1$@ more is needed, only %2$@ is left. Free up space, then retry.</translation>
    </message>
    <message>
        <source>示例.mp4</source>
        <translation>Example.mp4</translation>
    </message>
    <message>
        <source>示例文字</source>
        <translation>Sample text</translation>
    </message>
    <message>
        <source>示例：原名%1$@.%2$@</source>
        <translation>Example: name%1$@.%2$@</translation>
    </message>
    <message>
        <source>离底边 %1$@%%</source>
        <translation>%1$@%% from bottom</translation>
    </message>
    <message>
        <source>离线模型</source>
        <translation>Offline Models</translation>
    </message>
    <message>
        <source>移出</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>移出列表（不删除文件）</source>
        <translation>Remove from List (Keeps the File)</translation>
    </message>
    <message>
        <source>移到回收站并替换</source>
        <translation>Move to Trash and Replace</translation>
    </message>
    <message>
        <source>移动分割点</source>
        <translation>Move Split Point</translation>
    </message>
    <message>
        <source>移动原始文件失败，文件保留在「%1$@」原地</source>
        <translation>Moving the original failed; it stays in “%1$@”</translation>
    </message>
    <message>
        <source>移动目标与源目录相同，已拒绝移动</source>
        <translation>The move target is the source folder; not moved</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>竖屏</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>竖屏 %1$@</source>
        <translation>Portrait %1$@</translation>
    </message>
    <message>
        <source>竖屏的</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>笔画更粗壮，小字号下也压得住画面。</source>
        <translation>Heavier strokes that hold up against the picture even at small sizes.</translation>
    </message>
    <message>
        <source>第 %1$@ 条字幕里有无法识别的字节，已换成 �</source>
        <translation>Subtitle %1$@ held bytes that could not be read; they were replaced with �</translation>
    </message>
    <message>
        <source>第 %1$@ 条字幕里有无法识别的字节，都已换成 �</source>
        <translation>Subtitles %1$@ held bytes that could not be read; they were all replaced with �</translation>
    </message>
    <message>
        <source>第 %1$@ 条音轨</source>
        <translation>Audio track %1$@</translation>
    </message>
    <message>
        <source>第 %1$@ 行格式不对，不是标准 SRT</source>
        <translation>Line %1$@ is malformed; this is not a standard SRT file.</translation>
    </message>
    <message>
        <source>第一次使用一个模型时加载会慢一些（可能要一分钟左右）。</source>
        <translation>The first use of a model loads more slowly (perhaps about a minute).</translation>
    </message>
    <message>
        <source>第一次使用时需要下载翻译模型（约 1.1 GB），之后完全离线。</source>
        <translation>The first use needs the translation model (about 1.1 GB); after that it works fully offline.</translation>
    </message>
    <message>
        <source>第一次使用这个模型需要 3～5 分钟准备，以后就快了</source>
        <translation>The first use of this model needs 3–5 minutes of preparation; later runs are fast</translation>
    </message>
    <message>
        <source>第一次使用这个模型，系统要先为这台电脑准备模型，大约需要 3～5 分钟，以后就快了。请不要退出 Klemvo。</source>
        <translation>On first use the system prepares this model for this computer, which takes about 3–5 minutes; later runs are fast. Please do not quit Klemvo.</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>等待另一个识别任务结束…</source>
        <translation>Waiting for another recognition job to finish…</translation>
    </message>
    <message>
        <source>筛选：%1$@</source>
        <translation>Filter: %1$@</translation>
    </message>
    <message>
        <source>筛选：全部</source>
        <translation>Filter: All</translation>
    </message>
    <message>
        <source>简体 → 繁体（字符级转换）</source>
        <translation>Simplified → Traditional (Character Conversion)</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Simplified Chinese</translation>
    </message>
    <message>
        <source>简繁转换</source>
        <translation>Script conversion</translation>
    </message>
    <message>
        <source>简繁转换在本机完成，不产生翻译费用</source>
        <translation>Simplified/Traditional conversion runs on this computer at no translation cost</translation>
    </message>
    <message>
        <source>简繁转换在这台电脑上完成，字幕内容不会发送给翻译服务商</source>
        <translation>The Simplified/Traditional conversion runs on this computer; no subtitle text is sent to a translation provider</translation>
    </message>
    <message>
        <source>简繁转换档位：%1$@</source>
        <translation>Chinese script conversion: %1$@</translation>
    </message>
    <message>
        <source>简繁转换说明</source>
        <translation>About Chinese script conversion</translation>
    </message>
    <message>
        <source>简繁转换（已退回字形）</source>
        <translation>Script conversion (fell back to characters)</translation>
    </message>
    <message>
        <source>粘贴到任意文本编辑器就是一份能打开的小 SRT</source>
        <translation>Paste into any text editor for a small SRT file</translation>
    </message>
    <message>
        <source>粘贴字幕</source>
        <translation>Paste Subtitles</translation>
    </message>
    <message>
        <source>粤语</source>
        <translation>Cantonese</translation>
    </message>
    <message>
        <source>精确截取、分割和调整视频片段</source>
        <translation>Trim, split and arrange video segments precisely</translation>
    </message>
    <message>
        <source>系统已关掉 Klemvo 的通知——**上面这个开关开着也不会有横幅**。请在桌面环境的通知设置里允许 Klemvo 发通知。</source>
        <translation>The system has turned off notifications for Klemvo — **no banner appears even with the switch above on**. Allow Klemvo to send notifications in your desktop&apos;s notification settings.</translation>
    </message>
    <message>
        <source>系统文件事件不可用，已降级为每 5 秒轮询</source>
        <translation>File system events are unavailable; checking every 5 seconds instead</translation>
    </message>
    <message>
        <source>系统钥匙环已锁定，API Key 没能保存：请先解锁钥匙环再试</source>
        <translation>The system keyring is locked, so the API key was not saved: unlock the keyring and try again</translation>
    </message>
    <message>
        <source>系统钥匙环已锁定，读不到已保存的 API Key：请先解锁钥匙环再试</source>
        <translation>The system keyring is locked, so the saved API key cannot be read: unlock the keyring and try again</translation>
    </message>
    <message>
        <source>紧凑</source>
        <translation>Compact</translation>
    </message>
    <message>
        <source>繁体 → 简体（字符级转换）</source>
        <translation>Traditional → Simplified (Character Conversion)</translation>
    </message>
    <message>
        <source>繁體中文</source>
        <translation>Traditional Chinese</translation>
    </message>
    <message>
        <source>约 %1$@ 分 %2$@ 秒</source>
        <translation>about %1$@ min %2$@ s</translation>
    </message>
    <message>
        <source>约 %1$@ 小时 %2$@ 分</source>
        <translation>about %1$@ h %2$@ min</translation>
    </message>
    <message>
        <source>约 %1$@ 秒</source>
        <translation>about %1$@ s</translation>
    </message>
    <message>
        <source>终点</source>
        <translation>End</translation>
    </message>
    <message>
        <source>终点必须晚于起点</source>
        <translation>The end must be after the start</translation>
    </message>
    <message>
        <source>终点时间看不懂，试试 1:30 或 0:01:30.500</source>
        <translation>Cannot read the end time; try 1:30 or 0:01:30.500</translation>
    </message>
    <message>
        <source>终点超过了视频长度</source>
        <translation>The end is past the end of the video</translation>
    </message>
    <message>
        <source>经典</source>
        <translation>Classic</translation>
    </message>
    <message>
        <source>经典：列表右侧一列动作，设置在列表下面，整页一起滚。分步：左边按「选视频 → 生成什么 → 翻译 → 排版 → 输出」从上往下排，右边固定放「开始处理」。两种排法用的是同一份设置，随时切换不丢任何东西。</source>
        <translation>Classic: actions in a column right of the list, settings below it, the whole page scrolls together. Guided: on the left, &quot;choose videos → what to make → translate → layout → output&quot; from top to bottom, with &quot;Start&quot; fixed on the right. Both use the same settings; switch any time without losing anything.</translation>
    </message>
    <message>
        <source>结束时间不晚于开始时间，或正文是空的</source>
        <translation>Ends no later than it starts, or has no text</translation>
    </message>
    <message>
        <source>结束时间要比开始时间晚 0.05 秒以上</source>
        <translation>The end must be more than 0.05 s after the start</translation>
    </message>
    <message>
        <source>结束时间，回车或点到别处提交</source>
        <translation>End time; press Return or click elsewhere to apply</translation>
    </message>
    <message>
        <source>给当前这组设置起个名字。同名会覆盖。</source>
        <translation>Name the current settings. The same name replaces the old preset.</translation>
    </message>
    <message>
        <source>统一 MP4</source>
        <translation>Always MP4</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>继续，清空受影响的译文</source>
        <translation>Continue and clear affected translations</translation>
    </message>
    <message>
        <source>续传位置已失效，正在从头重新下载这个文件…</source>
        <translation>The resume position expired; downloading this file again from the start…</translation>
    </message>
    <message>
        <source>编码格式</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>编辑、翻译、导入或烧录字幕</source>
        <translation>Edit, translate, import or burn subtitles</translation>
    </message>
    <message>
        <source>缩小到原始体积的 %1$@%%</source>
        <translation>Shrink to %1$@%% of the original size</translation>
    </message>
    <message>
        <source>缺字幕</source>
        <translation>No subtitles</translation>
    </message>
    <message>
        <source>缺字幕 %1$@</source>
        <translation>Missing subtitles %1$@</translation>
    </message>
    <message>
        <source>缺字幕的</source>
        <translation>Missing subtitles</translation>
    </message>
    <message>
        <source>缺字幕的先识别语音，再按上面两项一路跑完。跑的时候上方有分阶段进度。</source>
        <translation>Videos without subtitles are recognised first, then everything runs through per the two choices above. Staged progress shows above while it runs.</translation>
    </message>
    <message>
        <source>网络不稳定，正在重试 %1$@…</source>
        <translation>The network is unstable, retrying %1$@…</translation>
    </message>
    <message>
        <source>网络请求 %1$@ 失败</source>
        <translation>The network request to %1$@ failed</translation>
    </message>
    <message>
        <source>网络连接不稳定，多次重试后仍未成功。请检查网络后点「重试」，已下好的文件不会重下。</source>
        <translation>The network connection is unstable and several retries failed. Check the network, then click “Retry”; files already downloaded will not be downloaded again.</translation>
    </message>
    <message>
        <source>罗马尼亚语</source>
        <translation>Romanian</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>翻译与样式</source>
        <translation>Translation and style</translation>
    </message>
    <message>
        <source>翻译中 %1$@/%2$@</source>
        <translation>Translating %1$@/%2$@</translation>
    </message>
    <message>
        <source>翻译中 · 共 %1$@ 条，整批送出，引擎不报中途进度</source>
        <translation>{%1$@|Translating · %1$@ subtitle sent as one batch; the engine reports no progress|Translating · %1$@ subtitles sent as one batch; the engine reports no progress}</translation>
    </message>
    <message>
        <source>翻译中…</source>
        <translation>Translating…</translation>
    </message>
    <message>
        <source>翻译全部</source>
        <translation>Translate All</translation>
    </message>
    <message>
        <source>翻译前</source>
        <translation>Before translation</translation>
    </message>
    <message>
        <source>翻译后</source>
        <translation>After translation</translation>
    </message>
    <message>
        <source>翻译失败</source>
        <translation>Translation failed</translation>
    </message>
    <message>
        <source>翻译字幕</source>
        <translation>Translate subtitles</translation>
    </message>
    <message>
        <source>翻译引擎</source>
        <translation>Translation engine</translation>
    </message>
    <message>
        <source>翻译成哪种语言</source>
        <translation>Which language to translate into</translation>
    </message>
    <message>
        <source>翻译服务 API 设置</source>
        <translation>Translation Service API Settings</translation>
    </message>
    <message>
        <source>翻译服务出错（HTTP %1$@）：%2$@</source>
        <translation>The translation service returned an error (HTTP %1$@): %2$@</translation>
    </message>
    <message>
        <source>翻译服务商申请入口</source>
        <translation>Translation Provider Sign-up</translation>
    </message>
    <message>
        <source>翻译服务返回的内容无法解析</source>
        <translation>The translation service&apos;s response can&apos;t be read.</translation>
    </message>
    <message>
        <source>翻译模型已下载，可以离线使用</source>
        <translation>The translation model is downloaded and works offline</translation>
    </message>
    <message>
        <source>翻译结果条数不匹配（应为 %1$@ 条，实际 %2$@ 条），已跳过这批，不写回字幕</source>
        <translation>The number of translated lines doesn&apos;t match (expected %1$@, got %2$@). This batch was skipped and not written back to the subtitles.</translation>
    </message>
    <message>
        <source>翻译额度/限流，已自动暂停</source>
        <translation>Translation quota / rate limit, paused automatically</translation>
    </message>
    <message>
        <source>翻译额度或限流</source>
        <translation>translation quota or rate limit</translation>
    </message>
    <message>
        <source>耗时</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>耗时和体积的系数是在本机实测出来的（720p / 1080p / 4K 各真跑过一遍），但仍然是粗估：换机器、换素材复杂度都会差；翻译和识别的网络耗时完全没算在内。</source>
        <translation>The time and size factors were measured on this computer (720p / 1080p / 4K each run for real), but they remain rough: another machine or more complex footage will differ, and network time for translation and recognition is not counted at all.</translation>
    </message>
    <message>
        <source>腾讯云机器翻译</source>
        <translation>Tencent Cloud Translate</translation>
    </message>
    <message>
        <source>腾讯官方翻译模型，本机离线运行，不联网、不产生费用</source>
        <translation>Tencent&apos;s official translation model; runs offline on this computer, no network, no charges</translation>
    </message>
    <message>
        <source>自动处理</source>
        <translation>Automatic Processing</translation>
    </message>
    <message>
        <source>自动处理已关闭</source>
        <translation>Automatic processing is off</translation>
    </message>
    <message>
        <source>自动应用预设</source>
        <translation>Automatic preset</translation>
    </message>
    <message>
        <source>自动检测</source>
        <translation>Detect automatically</translation>
    </message>
    <message>
        <source>自动（外挂优先）</source>
        <translation>Automatic (external first)</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>自定义 OpenAI 兼容接口</source>
        <translation>Custom OpenAI-Compatible API</translation>
    </message>
    <message>
        <source>自定义…</source>
        <translation>Custom…</translation>
    </message>
    <message>
        <source>自定义接口地址必须以 https:// 开头（本机地址除外），否则 API Key 会被明文发送</source>
        <translation>A custom API address must start with https:// (except addresses on this computer); otherwise the API key would be sent in clear text</translation>
    </message>
    <message>
        <source>自己填 Base URL、Key 和 Model；Kimi、DeepSeek、SiliconFlow 等兼容 OpenAI 的服务都能用</source>
        <translation>Fill in your own Base URL, key and model; works with Kimi, DeepSeek, SiliconFlow and any other OpenAI-compatible service</translation>
    </message>
    <message>
        <source>舒展</source>
        <translation>Roomy</translation>
    </message>
    <message>
        <source>芬兰语</source>
        <translation>Finnish</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Scope</translation>
    </message>
    <message>
        <source>荷兰语</source>
        <translation>Dutch</translation>
    </message>
    <message>
        <source>获取 API Key</source>
        <translation>Get an API Key</translation>
    </message>
    <message>
        <source>获取 TesselWhisper</source>
        <translation>Get TesselWhisper</translation>
    </message>
    <message>
        <source>衬线宋体，纪录片/正式内容常用。</source>
        <translation>A serif Song typeface, common for documentaries and formal content.</translation>
    </message>
    <message>
        <source>要生成什么</source>
        <translation>What to Make</translation>
    </message>
    <message>
        <source>要留下剪辑，请先在「剪辑」里用「开始处理」导出。</source>
        <translation> To keep the cut, export it first with “Start” in Edit.</translation>
    </message>
    <message>
        <source>要留下字幕，请先用「导出字幕」存成文件。</source>
        <translation> To keep the subtitles, save them to a file first with “Export Subtitles”.</translation>
    </message>
    <message>
        <source>要选中 2 行以上</source>
        <translation>Needs 2 or more lines selected</translation>
    </message>
    <message>
        <source>视频 → 字幕</source>
        <translation>Video → subtitles</translation>
    </message>
    <message>
        <source>视频与音频都跟随源文件码率，体积接近原片，重编码带来的画质损失最小。</source>
        <translation>Video and audio follow the source bitrates; the size stays close to the original and re-encoding loses the least quality.</translation>
    </message>
    <message>
        <source>视频内嵌的字幕轨</source>
        <translation>the video&apos;s own subtitle track</translation>
    </message>
    <message>
        <source>视频实际的帧率</source>
        <translation>Video frame rate</translation>
    </message>
    <message>
        <source>视频已内嵌软字幕</source>
        <translation>video with an embedded soft subtitle track</translation>
    </message>
    <message>
        <source>视频所在的文件夹在列入列表之后被移走或换成了别的文件夹，没有从中读取，也没有往里写；请重新扫描这个文件夹</source>
        <translation>The video&apos;s folder was moved or replaced by another folder after it was listed; nothing was read from it or written into it. Scan the folder again.</translation>
    </message>
    <message>
        <source>视频所在的文件夹在处理期间被移走或替换，没有从中读取</source>
        <translation>The video&apos;s folder was moved or replaced during processing; nothing was read from it</translation>
    </message>
    <message>
        <source>视频码率</source>
        <translation>Video bitrate</translation>
    </message>
    <message>
        <source>视频码率要在 %1$@ 到 %2$@ kbps 之间</source>
        <translation>The video bitrate must be between %1$@ and %2$@ kbps</translation>
    </message>
    <message>
        <source>视频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码</source>
        <translation>The %1$@ video codec isn&apos;t compatible with the %2$@ container; the video must be re-encoded.</translation>
    </message>
    <message>
        <source>视频编码 %1$@ 系统无法解码，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>The system can&apos;t decode the %1$@ video codec, so subtitle preview and burn-in aren&apos;t available yet (the Convert tab can still convert this file).</translation>
    </message>
    <message>
        <source>视频预览</source>
        <translation>Video Preview</translation>
    </message>
    <message>
        <source>让成品在网页和局域网里能边下边播，不用等整个文件下载完；画面和音频不会重新编码</source>
        <translation>Lets the result play while it downloads on the web or a local network; picture and sound are not re-encoded</translation>
    </message>
    <message>
        <source>让相邻两条字幕之间至少隔开这段时间</source>
        <translation>Keep at least this much time between neighbouring subtitles</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>设置偏移时间</source>
        <translation>Shift by offset</translation>
    </message>
    <message>
        <source>设置容器格式/分辨率后，烧录字幕并导出成新视频</source>
        <translation>Choose container and resolution, then burn in the subtitles and export a new video</translation>
    </message>
    <message>
        <source>设置新开始时间</source>
        <translation>New start time</translation>
    </message>
    <message>
        <source>设置（Ctrl+,）</source>
        <translation>Settings (Ctrl+,)</translation>
    </message>
    <message>
        <source>识别 → 翻译 → 压制</source>
        <translation>Recognise → Translate → Burn</translation>
    </message>
    <message>
        <source>识别中</source>
        <translation>Recognizing</translation>
    </message>
    <message>
        <source>识别中 · %1$@%2$@</source>
        <translation>Recognizing · %1$@%2$@</translation>
    </message>
    <message>
        <source>识别中…</source>
        <translation>Recognising…</translation>
    </message>
    <message>
        <source>识别出的原文 SRT → 写回源视频旁边（源文件夹）。已经有同名 SRT 时一律采用已有那份，不覆盖。</source>
        <translation>Recognised source SRT → written beside the source video (source folder). An existing SRT of the same name is always used and never overwritten.</translation>
    </message>
    <message>
        <source>识别字幕</source>
        <translation>Recognise subtitles</translation>
    </message>
    <message>
        <source>识别引擎把一句话切成几段时，按句末标点合成一条（最长 7 秒、最多 4 段）；识别结果里没有句末标点时保持原样。只影响之后生成的字幕。</source>
        <translation>When the recognition engine splits one sentence into several segments, they are joined into one subtitle at sentence-ending punctuation (at most 7 seconds and 4 segments). Results without sentence-ending punctuation stay as they are. Affects only subtitles generated from now on.</translation>
    </message>
    <message>
        <source>识别引擎给出几段就是几条字幕：不加提示语、不合并、不切分，和常见桌面转写软件默认给出的结果一样。只影响之后生成的字幕。</source>
        <translation>Each segment from the recognition engine becomes one subtitle: no prompt, no merging, no splitting, just like the default output of common desktop transcription apps. Affects only subtitles generated from now on.</translation>
    </message>
    <message>
        <source>识别模型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>识别没有返回结果</source>
        <translation>Recognition returned no result</translation>
    </message>
    <message>
        <source>识别生成的字幕还没有导出，会丢失，且无法撤销。</source>
        <translation>The generated subtitles have not been exported; they will be lost, and this cannot be undone.</translation>
    </message>
    <message>
        <source>识别结果异常：%1$@–%2$@ 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。

可以用 TesselWhisper 单独打开这个视频检查识别结果，或者自己准备一份同名 SRT 放在视频旁边，再重新导入。</source>
        <translation>The recognition result looks wrong: from %1$@ to %2$@ the same sentence repeats over and over, a speech-recognition “hallucination loop” (common when the spoken language is misdetected, or with background music or long silences). The result was not saved and was not translated.

You can open this video on its own in TesselWhisper to check the recognition, or put an SRT file with the same name next to the video and import it again.</translation>
    </message>
    <message>
        <source>识别结果异常：%1$@–%2$@ 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。

可以自己准备一份同名 SRT 放在视频旁边，再重新导入。</source>
        <translation>The recognition result looks wrong: from %1$@ to %2$@ the same sentence repeats over and over, a speech-recognition “hallucination loop” (common when the spoken language is misdetected, or with background music or long silences). The result was not saved and was not translated.

You can put an SRT file with the same name next to the video and import it again.</translation>
    </message>
    <message>
        <source>识别语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>译文</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>译文 SRT</source>
        <translation>Translation SRT</translation>
    </message>
    <message>
        <source>译文 TXT</source>
        <translation>Translation TXT</translation>
    </message>
    <message>
        <source>译文已经在磁盘上了，这一轮不会再花翻译字符</source>
        <translation>The translation is already on disk; this run spends no translation characters on it</translation>
    </message>
    <message>
        <source>译文解码失败</source>
        <translation>The translation could not be decoded</translation>
    </message>
    <message>
        <source>该文件没有可提取的音轨</source>
        <translation>This file has no audio track to extract</translation>
    </message>
    <message>
        <source>该文件没有视频轨道，无法烧录字幕</source>
        <translation>This file has no video track, so subtitles can&apos;t be burned in.</translation>
    </message>
    <message>
        <source>该文件的视频编码系统无法解码（如 VP9 / AV1），暂不支持字幕烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>This file&apos;s video codec cannot be decoded here (such as VP9 / AV1), so subtitles cannot be burned in (the Convert tab can still convert it)</translation>
    </message>
    <message>
        <source>该文件系统无法读取，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>The system can&apos;t read this file, so subtitle preview and burn-in aren&apos;t available yet (the Convert tab can still convert this file).</translation>
    </message>
    <message>
        <source>该音轨不支持</source>
        <translation>Not possible for this track</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>语言名称</source>
        <translation>Language name</translation>
    </message>
    <message>
        <source>语言标记</source>
        <translation>Language tag</translation>
    </message>
    <message>
        <source>语言：%1$@</source>
        <translation>Language: %1$@</translation>
    </message>
    <message>
        <source>语速过快</source>
        <translation>Too Fast</translation>
    </message>
    <message>
        <source>语音转字幕由 TesselWhisper 提供，安装后即可在这里直接生成字幕。</source>
        <translation>Speech-to-subtitles is provided by TesselWhisper. Once it is installed, you can generate subtitles right here.</translation>
    </message>
    <message>
        <source>请先导入视频，再导入字幕</source>
        <translation>Import a video first, then its subtitles</translation>
    </message>
    <message>
        <source>请求失败</source>
        <translation>Request failed</translation>
    </message>
    <message>
        <source>请求过于频繁，已达到该服务商的限流</source>
        <translation>Too many requests: this provider&apos;s rate limit has been reached.</translation>
    </message>
    <message>
        <source>请添加换行来设置拆分点</source>
        <translation>Add line breaks to mark the split points</translation>
    </message>
    <message>
        <source>请自行检查</source>
        <translation>Check it yourself</translation>
    </message>
    <message>
        <source>读不了字幕文件「%1$@」：%2$@</source>
        <translation>Cannot read the subtitle file “%1$@”: %2$@</translation>
    </message>
    <message>
        <source>读不出源文件或输出文件的时长，无法核对输出是否完整，请自行检查</source>
        <translation>The length of the source or of the output cannot be read, so the output could not be checked for completeness. Please check it yourself.</translation>
    </message>
    <message>
        <source>读不到原文字幕「%1$@」</source>
        <translation>Cannot read the original subtitles “%1$@”</translation>
    </message>
    <message>
        <source>读取中</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>读取中…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>读取媒体信息失败：</source>
        <translation>Couldn&apos;t read the media information: </translation>
    </message>
    <message>
        <source>读取媒体信息失败：%1$@</source>
        <translation>Could not read the media information: %1$@</translation>
    </message>
    <message>
        <source>调整字幕位置</source>
        <translation>Adjust Subtitle Position</translation>
    </message>
    <message>
        <source>起止时间</source>
        <translation>Start – end</translation>
    </message>
    <message>
        <source>起点</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>起点时间看不懂，试试 1:30 或 0:01:30.500</source>
        <translation>Cannot read the start time; try 1:30 or 0:01:30.500</translation>
    </message>
    <message>
        <source>起点正好落在关键帧上 · 成品约 %1$@</source>
        <translation>The start is exactly on a keyframe · result about %1$@</translation>
    </message>
    <message>
        <source>越南语</source>
        <translation>Vietnamese</translation>
    </message>
    <message>
        <source>跟下一条的时间叠在一起</source>
        <translation>Overlaps the next subtitle</translation>
    </message>
    <message>
        <source>跟列表一致</source>
        <translation>As listed</translation>
    </message>
    <message>
        <source>跟随原文件</source>
        <translation>Follow the source</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>跳过翻译</source>
        <translation>Translation skipped</translation>
    </message>
    <message>
        <source>转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>转换后</source>
        <translation>After Conversion</translation>
    </message>
    <message>
        <source>转换失败：</source>
        <translation>Conversion failed: </translation>
    </message>
    <message>
        <source>转换失败：ffmpeg 报了错，原话已写入日志</source>
        <translation>Conversion failed: ffmpeg reported an error; its own words are in the log</translation>
    </message>
    <message>
        <source>转换成功后，把原始文件移到「%1$@」</source>
        <translation>After converting, move the original into “%1$@”</translation>
    </message>
    <message>
        <source>转换或批量字幕还没有完成。退出会停止这些任务，并删除未完成的输出文件。</source>
        <translation>A conversion or batch subtitle run has not finished. Quitting stops it and deletes the unfinished output files.</translation>
    </message>
    <message>
        <source>转换格式、压缩体积或调整编码参数</source>
        <translation>Change the format, shrink the size or adjust encoding</translation>
    </message>
    <message>
        <source>转换此文件</source>
        <translation>Convert This File</translation>
    </message>
    <message>
        <source>转换结果</source>
        <translation>results</translation>
    </message>
    <message>
        <source>转换进度与结果在工具栏的「队列」里查看。</source>
        <translation>Conversion progress and results are under Queue in the toolbar.</translation>
    </message>
    <message>
        <source>转格式 / 压缩</source>
        <translation>Convert / Compress</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software update</translation>
    </message>
    <message>
        <source>软字幕</source>
        <translation>Soft Subtitles</translation>
    </message>
    <message>
        <source>软字幕会原样复制视频：不应用剪辑，分辨率和画质不变</source>
        <translation>A soft-subtitle export copies the video as it is: uncut, at the same resolution and quality.</translation>
    </message>
    <message>
        <source>软字幕封装 → %1$@</source>
        <translation>Soft Subtitles → %1$@</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>输出会镜像「%1$@」下的子文件夹结构，不会拍平到一个目录。</source>
        <translation>The output mirrors the subfolders of “%1$@” instead of flattening them into one folder.</translation>
    </message>
    <message>
        <source>输出位置就是正在转换的源文件。请换一个文件名或文件夹。</source>
        <translation>The output location is the source file being converted. Please choose another name or folder.</translation>
    </message>
    <message>
        <source>输出只有 %1$@，应为 %2$@：源文件可能不完整或读取中断</source>
        <translation>The output is only %1$@ long instead of %2$@: the source may be incomplete or its reading was interrupted.</translation>
    </message>
    <message>
        <source>输出封装</source>
        <translation>Output container</translation>
    </message>
    <message>
        <source>输出文件不存在或为空，已保留原始文件不移动</source>
        <translation>The output is missing or empty; the original was kept in place</translation>
    </message>
    <message>
        <source>输出文件无法读取</source>
        <translation>The output file cannot be read.</translation>
    </message>
    <message>
        <source>输出文件的画面和声音不同步（相差 %1$@ 秒）</source>
        <translation>The picture and sound of the output are out of sync (%1$@ s apart).</translation>
    </message>
    <message>
        <source>输出文件里没有声音</source>
        <translation>The output file has no sound.</translation>
    </message>
    <message>
        <source>输出文件里没有画面</source>
        <translation>The output file has no picture.</translation>
    </message>
    <message>
        <source>输出画质</source>
        <translation>Output quality</translation>
    </message>
    <message>
        <source>输出目录建不出来或写不进去，翻译没有开始（额度一点没花）：%1$@

</source>
        <translation>The output folder cannot be created or written, so translation did not start (no quota spent): %1$@

</translation>
    </message>
    <message>
        <source>输出约 %1$@，比目标（约 %2$@）大不少：这个文件压不到所选的大小</source>
        <translation>The output is about %1$@, well above the target (about %2$@): this file cannot be compressed to the chosen size</translation>
    </message>
    <message>
        <source>输出纯视频，不带任何音轨</source>
        <translation>Video only, without any audio track</translation>
    </message>
    <message>
        <source>输出设置</source>
        <translation>Output Settings</translation>
    </message>
    <message>
        <source>输出路径不能和源文件相同，请选择另一个位置或文件名</source>
        <translation>The output path can&apos;t be the same as the source file. Choose another location or file name.</translation>
    </message>
    <message>
        <source>输出路径与源文件相同，已拒绝执行</source>
        <translation>The output path is the source file; refused</translation>
    </message>
    <message>
        <source>输出长达 %1$@，应为 %2$@：有内容超出了源文件的长度</source>
        <translation>The output lasts %1$@ instead of %2$@: something in it runs past the end of the source.</translation>
    </message>
    <message>
        <source>边下边播</source>
        <translation>Streaming</translation>
    </message>
    <message>
        <source>返回修改</source>
        <translation>Go Back</translation>
    </message>
    <message>
        <source>还原全部剪辑</source>
        <translation>Restore All Edits</translation>
    </message>
    <message>
        <source>还没有产出任何文件，这个文件夹尚未创建</source>
        <translation>Nothing has been produced yet; this folder does not exist yet</translation>
    </message>
    <message>
        <source>还没有勾选任何条目，没有可统计的内容</source>
        <translation>Nothing is ticked, so there is nothing to count</translation>
    </message>
    <message>
        <source>还没有填写该服务商的 API Key</source>
        <translation>No API key has been entered for this provider.</translation>
    </message>
    <message>
        <source>还没有字幕内容</source>
        <translation>No subtitles yet</translation>
    </message>
    <message>
        <source>还没有字幕可导出</source>
        <translation>No subtitles to export yet</translation>
    </message>
    <message>
        <source>还没有字幕可清</source>
        <translation>No subtitles to clear yet</translation>
    </message>
    <message>
        <source>还没有导出的剪辑</source>
        <translation>a cut not exported yet</translation>
    </message>
    <message>
        <source>还没有导出的字幕</source>
        <translation>subtitles not exported yet</translation>
    </message>
    <message>
        <source>还没问过系统权限：第一次批处理跑完时会弹一次框，同意之后才会有横幅。</source>
        <translation>Permission not asked yet: the system asks once when the first batch finishes; banners appear after you allow it.</translation>
    </message>
    <message>
        <source>这一列怎么用</source>
        <translation>How this column works</translation>
    </message>
    <message>
        <source>这一批要用到下面的离线模型，下载完会自动开始处理。</source>
        <translation>This batch needs the offline models below; processing starts by itself once they are downloaded.</translation>
    </message>
    <message>
        <source>这一档每条字幕是「译文在上、原文在下」两行（跟「原上译下」只差顺序，成品是另一个文件名，不会互相顶掉），会按画面宽度自动换行；统一样式对所有勾选的视频生效。</source>
        <translation>Here each subtitle has two lines, &quot;translation above, original below&quot; (only the order differs from &quot;original above&quot;; the output has another file name, so they never overwrite each other), wrapped to the picture width; one style applies to every ticked video.</translation>
    </message>
    <message>
        <source>这一段会比你选的长很多</source>
        <translation>This part will be much longer than you chose</translation>
    </message>
    <message>
        <source>这一轮是被「停止」结束的，没跑到的条目还留在列表里，点主按钮可以接着跑。</source>
        <translation>This run was ended with Stop; the items it did not reach are still in the list — press the main button to continue.</translation>
    </message>
    <message>
        <source>这一轮是被「停止」结束的，没跑到的条目还留在列表里，点主按钮可以接着跑。字符数按送去翻译的原文算；额度重试会重复发送，服务商那边的实际扣费可能更高。</source>
        <translation>This run was ended with Stop; the items it did not reach are still in the list — press the main button to continue. Characters are counted from the source text sent for translation; quota retries send text again, so the provider may bill more.</translation>
    </message>
    <message>
        <source>这三个文件夹你可以在文件管理器里随意改名或调整顺序，App 会按文件夹身份自动跟随；但如果把它们移出工作区或移到更深的层级，自动处理会暂停并提示你。</source>
        <translation>You may rename or reorder these three folders in the file manager; the app follows them by identity. Moving them out of the workspace or deeper into it pauses automatic processing and tells you.</translation>
    </message>
    <message>
        <source>这个文件不是 UTF-8，已按 %1$@ 编码读取</source>
        <translation>This file is not UTF-8; it was read as %1$@</translation>
    </message>
    <message>
        <source>这个文件不是批量字幕生成的。替换前它会先移到回收站，需要时可以从回收站找回。</source>
        <translation>This file was not made by Batch Subtitles. It is moved to the Trash before it is replaced, so you can get it back from there.</translation>
    </message>
    <message>
        <source>这个文件在所选起点之前最近的关键帧是 %1$@，而不重新编码就只能从关键帧开始，所以起点被拉到了那里。想要一帧不差，请用「剪辑」Tab（那条会重新编码）。</source>
        <translation>The nearest keyframe before the chosen start is at %1$@, and without re-encoding a copy can only start on a keyframe, so the start moved there. For frame accuracy use the Cut tab (it re-encodes).</translation>
    </message>
    <message>
        <source>这个文件夹里没有可导入的视频</source>
        <translation>No videos to import in this folder</translation>
    </message>
    <message>
        <source>这个文件提取不出音频</source>
        <translation>No audio can be extracted from this file</translation>
    </message>
    <message>
        <source>这个文件是播放列表或文件清单，不是媒体文件</source>
        <translation>This file is a playlist or a file list, not a media file.</translation>
    </message>
    <message>
        <source>这个文件没有音轨</source>
        <translation>This file has no audio track</translation>
    </message>
    <message>
        <source>这个文件里没有可识别的音轨</source>
        <translation>This file has no audio track that can be recognized</translation>
    </message>
    <message>
        <source>这个模型还没下载。请先在 TesselWhisper 的「模型管理」里下载，或换一个已下载的模型。</source>
        <translation>This model has not been downloaded. Download it in TesselWhisper’s Model Manager first, or choose a downloaded model.</translation>
    </message>
    <message>
        <source>这个模型还没下载（%1$@）。点「下载并开始」，下载完会自动开始生成字幕。</source>
        <translation>This model is not downloaded yet (%1$@). Click “Download”; generation starts by itself once it is downloaded.</translation>
    </message>
    <message>
        <source>这个模型还没下载（%1$@），点「开始处理」时会先下载。</source>
        <translation>This model is not downloaded yet (%1$@); &quot;Start&quot; downloads it first.</translation>
    </message>
    <message>
        <source>这个版本内置的更新公钥无效，无法校验更新信息。</source>
        <translation>The update public key built into this version is invalid, so update information can&apos;t be verified.</translation>
    </message>
    <message>
        <source>这个版本没有内置更新源，无法在应用里检查更新。</source>
        <translation>This build has no update source, so it cannot check for updates itself.</translation>
    </message>
    <message>
        <source>这个视频文件在加入列表之后被换成了别的文件，没有读取它；请把它从列表移除后重新加入</source>
        <translation>This video file was replaced by another file after it was added; it was not read. Remove it from the list and add it again.</translation>
    </message>
    <message>
        <source>这个视频旁边有同名的「%1$@」，但它读不到（%2$@）。

两种解法：① 让它能读（加上读权限、换成真正的字幕文件，或者把视频和它复制到自己的文件夹），再用上面的「扫描文件夹…」导入**整个文件夹**；② 在「加入视频…」的面板里把视频和一份能读的 `.srt` **一起选中**再加入。

在那之前这一条不做识别：识别结果要写的正是这个文件名，而它不是本程序写的，一律不覆盖。</source>
        <translation>There is a “%1$@” of the same name beside this video, but it cannot be read (%2$@).

Two ways out: ① make it readable (give it read permission, replace it with a real subtitle file, or copy the video and it into a folder of your own), then import **the whole folder** with “Scan folder…” above; ② in the “Add videos…” panel, **select the video together with** a readable `.srt`.

Until then this video is not recognised: recognition would write to exactly this file&apos;s name, and a file this application did not write is never overwritten.</translation>
    </message>
    <message>
        <source>这些会随它一起丢失，且无法撤销：%1$@。</source>
        <translation>This is lost with it, and cannot be undone: %1$@.</translation>
    </message>
    <message>
        <source>这份字幕还没有译文，无法导出译文。请先翻译，或改为导出原文。</source>
        <translation>These subtitles have no translation yet, so no translation can be exported. Translate them first, or export the original text instead.</translation>
    </message>
    <message>
        <source>这几个按钮分别做什么、怎么选</source>
        <translation>What each of these buttons does and how to choose</translation>
    </message>
    <message>
        <source>这句偏长，点击自动切成两句</source>
        <translation>This cue is long: click to split it into two sentences</translation>
    </message>
    <message>
        <source>这台电脑上还没有这个识别引擎</source>
        <translation>This recognition engine is not available on this computer yet.</translation>
    </message>
    <message>
        <source>这台电脑内存约 %1$@ GB，Large v2 需要 12 GB 以上，请改用 Turbo</source>
        <translation>This computer has about %1$@ GB of memory; Large v2 needs 12 GB or more. Use Turbo instead</translation>
    </message>
    <message>
        <source>这台电脑内存约 %1$@ GB，完整版需要 12 GB 以上，请改用 Turbo</source>
        <translation>This computer has about %1$@ GB of memory; the full model needs 12 GB or more. Use Turbo instead</translation>
    </message>
    <message>
        <source>这台电脑没有安装 ffmpeg</source>
        <translation>ffmpeg is not installed on this computer</translation>
    </message>
    <message>
        <source>这台电脑没有安装 ffmpeg / ffprobe</source>
        <translation>ffmpeg / ffprobe is not installed on this computer</translation>
    </message>
    <message>
        <source>这是一行示例字幕，用来检查字号和位置</source>
        <translation>This is a sample subtitle line for checking size and position</translation>
    </message>
    <message>
        <source>这次会改动 %1$@ 行</source>
        <translation>{%1$@|This changes %1$@ row|This changes %1$@ rows}</translation>
    </message>
    <message>
        <source>这组参数有画质风险</source>
        <translation>These settings risk the picture quality</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>In Progress</translation>
    </message>
    <message>
        <source>连不上网络，正在重试 %1$@…</source>
        <translation>No network connection, retrying %1$@…</translation>
    </message>
    <message>
        <source>连不上网络：两个下载源都无法连接。请确认这台电脑已联网后点「重试」，已下好的文件不会重下。</source>
        <translation>No network connection: neither download source could be reached. Make sure this computer is online, then click “Retry”; files already downloaded will not be downloaded again.</translation>
    </message>
    <message>
        <source>连惯用语一起改成目标地区的说法（转繁体就是台湾本土惯用词语），交给上面选中的翻译引擎重写，代价是慢（约 0.45 秒一条）。</source>
        <translation>Also rewrites the wording into the target region&apos;s usage (for Traditional Chinese, everyday Taiwanese terms) with the translation engine selected above. The cost is speed (about 0.45 seconds per subtitle).</translation>
    </message>
    <message>
        <source>连续选中一段文件</source>
        <translation>Select a range of files</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>退出 Klemvo</source>
        <translation>Quit Klemvo</translation>
    </message>
    <message>
        <source>退出专注</source>
        <translation>Exit Focus</translation>
    </message>
    <message>
        <source>退出后这些都不会保留。</source>
        <translation>None of it is kept after quitting.</translation>
    </message>
    <message>
        <source>送去翻译</source>
        <translation>Sent for translation</translation>
    </message>
    <message>
        <source>选一个文件夹作为工作区，Klemvo 会在里面建立三个子文件夹。只有「%1$@」会被监控，**含它下面所有子文件夹**。</source>
        <translation>Choose a folder as the workspace; Klemvo creates three subfolders in it. Only “%1$@” is watched, **including all folders below it**.</translation>
    </message>
    <message>
        <source>选一个视频文件来编辑它的字幕；也可以直接把视频拖进窗口</source>
        <translation>Choose a video file to edit its subtitles; you can also drag a video into the window</translation>
    </message>
    <message>
        <source>选中全部字幕行</source>
        <translation>Select all subtitle lines</translation>
    </message>
    <message>
        <source>选中全部文件</source>
        <translation>Select all files</translation>
    </message>
    <message>
        <source>选中此行</source>
        <translation>Select this row</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件没有一个能原样提取。

原样提取只把源音轨照搬出来、不重新编码，只有 AAC / ALAC / MP3 / FLAC装得进对应的音频容器。换一种导出格式（MP3 / M4A / WAV / FLAC / ALAC 都会重新编码，不挑源编码）。</source>
        <translation>{%1$@|The %1$@ selected file cannot be extracted as is.

Extracting as is copies the source track without re-encoding; only AAC / ALAC / MP3 / FLAC fit their audio containers. Choose another format (MP3 / M4A / WAV / FLAC / ALAC re-encode and take any source codec).|None of the %1$@ selected files can be extracted as is.

Extracting as is copies the source track without re-encoding; only AAC / ALAC / MP3 / FLAC fit their audio containers. Choose another format (MP3 / M4A / WAV / FLAC / ALAC re-encode and take any source codec).}</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件没有一个能提取音频（列表里已逐条标注原因）。</source>
        <translation>{%1$@|No audio can be extracted from the %1$@ selected file (the reason is shown in the list).|No audio can be extracted from any of the %1$@ selected files (reasons shown in the list).}</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件没有一个能直通到 %2$@。</source>
        <translation>{%1$@|The %1$@ selected file cannot be remuxed to %2$@.|None of the %1$@ selected files can be remuxed to %2$@.}</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件现在都不能重新编码（列表里已逐条标注原因）。

媒体信息还在读取的文件稍候会自己就绪；探测不到时长的文件按体积反推不出目标码率，改用「手动指定码率」可以绕开这一条。</source>
        <translation>{%1$@|The %1$@ selected file cannot be re-encoded now (the reason is shown in the list).

A file still being read becomes ready by itself; for a file of unknown duration no bitrate can be derived from a size, which Set bitrate manually avoids.|None of the %1$@ selected files can be re-encoded now (reasons shown in the list).

Files still being read become ready by themselves; for files of unknown duration no bitrate can be derived from a size, which Set bitrate manually avoids.}</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件现在都转不了（列表里已逐条标注原因）</source>
        <translation>{%1$@|The %1$@ selected file cannot be converted now (the reason is shown in the list)|None of the %1$@ selected files can be converted now (reasons shown in the list)}</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件都提取不出音频（列表里已逐条标注原因）</source>
        <translation>{%1$@|No audio can be extracted from the %1$@ selected file (the reason is shown in the list)|No audio can be extracted from any of the %1$@ selected files (reasons shown in the list)}</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件都无法处理：
</source>
        <translation>{%1$@|Klemvo can&apos;t handle the %1$@ selected file:
|Klemvo can&apos;t handle any of the %1$@ selected files:
}</translation>
    </message>
    <message>
        <source>选中的 %1$@ 行都没有问题</source>
        <translation>{%1$@|The %1$@ selected row has no problems|None of the %1$@ selected rows has problems}</translation>
    </message>
    <message>
        <source>选中的 %1$@ 行里有 %2$@ 行有问题</source>
        <translation>{%1$@|Of the %1$@ selected row, rows with problems: %2$@|Of the %1$@ selected rows, rows with problems: %2$@}</translation>
    </message>
    <message>
        <source>选中的文件里有 %1$@ 个在当前设置下有画质或体积风险（列表里已逐条标注）。</source>
        <translation>{%1$@|%1$@ of the selected files risks quality or size with these settings (marked in the list).|%1$@ of the selected files risk quality or size with these settings (marked in the list).}</translation>
    </message>
    <message>
        <source>选中的每个文件都用这一个视频码率，不随各自原始码率变化</source>
        <translation>Every selected file uses this one video bitrate, whatever its own bitrate</translation>
    </message>
    <message>
        <source>选中的行不会单独换算，整条时间轴一起换算。</source>
        <translation>Selected rows are not converted on their own: the whole timeline is.</translation>
    </message>
    <message>
        <source>选中的视频都已完成或处于失败状态，没有可处理的条目</source>
        <translation>The selected videos are all done or failed; there is nothing to process</translation>
    </message>
    <message>
        <source>选中的视频都已完成，没有可处理的条目。改了目标语言或翻译服务的话，用下面的「强制重新处理」推翻这个判定</source>
        <translation>The selected videos are all done; there is nothing to process. If you changed the target language or translation service, use &quot;Force reprocessing&quot; below to override this</translation>
    </message>
    <message>
        <source>选中的视频里有 %1$@ 个缺字幕，但%2$@</source>
        <translation>{%1$@|%1$@ of the selected videos lacks subtitles, but %2$@|%1$@ of the selected videos lack subtitles, but %2$@}</translation>
    </message>
    <message>
        <source>选定的输出目录在选定之后被移走或换成了别的文件夹，没有往里写；请重新选择输出目录</source>
        <translation>The chosen output folder was moved or replaced by another folder after it was chosen; nothing was written into it. Choose the output folder again.</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>选择 SRT 字幕文件</source>
        <translation>Choose an SRT subtitle file</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>选择一个工作区文件夹。Klemvo 会在里面建立「%1$@」「%2$@」「%3$@」三个子文件夹。</source>
        <translation>Choose a workspace folder. Klemvo will create the three subfolders “%1$@”, “%2$@” and “%3$@” in it.</translation>
    </message>
    <message>
        <source>选择其它文件夹…</source>
        <translation>Choose Another Folder…</translation>
    </message>
    <message>
        <source>选择剪辑导出的位置</source>
        <translation>Choose where to export the cut</translation>
    </message>
    <message>
        <source>选择字幕文件的保存位置</source>
        <translation>Choose where to save the subtitle file</translation>
    </message>
    <message>
        <source>选择字幕统计表的保存位置（CSV，可直接用 Excel / LibreOffice Calc 打开）</source>
        <translation>Choose where to save the subtitle statistics (CSV, opens directly in Excel or LibreOffice Calc)</translation>
    </message>
    <message>
        <source>选择导出视频的保存位置（%1$@）</source>
        <translation>Choose where to save the exported video (%1$@)</translation>
    </message>
    <message>
        <source>选择批量字幕的产物输出位置</source>
        <translation>Choose where the batch subtitle outputs go</translation>
    </message>
    <message>
        <source>选择文件…</source>
        <translation>Choose Files…</translation>
    </message>
    <message>
        <source>选择文件夹…</source>
        <translation>Choose Folder…</translation>
    </message>
    <message>
        <source>选择文件或文件夹…</source>
        <translation>Choose Files or Folders…</translation>
    </message>
    <message>
        <source>选择无损直通输出的位置</source>
        <translation>Choose where the remux goes</translation>
    </message>
    <message>
        <source>选择无损裁剪输出的位置</source>
        <translation>Choose where the trimmed copy goes</translation>
    </message>
    <message>
        <source>选择画面上显示哪几行文字</source>
        <translation>Choose which lines of text the picture shows</translation>
    </message>
    <message>
        <source>选择翻译服务商</source>
        <translation>Choose a translation provider</translation>
    </message>
    <message>
        <source>选择要加入批量字幕列表的视频。旁边的同名 .srt 会自动带上；它读不到（没有读权限）的话，把一份能读的 .srt 一起选上（也可以改用「扫描文件夹…」导入整个文件夹）。WebM 不在可选之列：它装的 VP8 / VP9 / AV1 系统解不了，烧不了字幕，请用「转换」Tab 处理</source>
        <translation>Choose videos to add to the batch subtitle list. A .srt of the same name beside a video comes along; if it cannot be read (no read permission), select a readable .srt together with it (or import the whole folder with “Scan folder…”). WebM is not offered: the VP8 / VP9 / AV1 it carries cannot be decoded here, so no subtitles can be burned; use the Convert tab</translation>
    </message>
    <message>
        <source>选择要批量处理字幕的文件夹</source>
        <translation>Choose a folder to process subtitles in batch</translation>
    </message>
    <message>
        <source>选择要播放或转换的视频</source>
        <translation>Choose a video to play or convert</translation>
    </message>
    <message>
        <source>选择要播放或转换的视频，也可以直接选文件夹</source>
        <translation>Choose videos to play or convert, or choose a folder</translation>
    </message>
    <message>
        <source>选择视频</source>
        <translation>Choose Videos</translation>
    </message>
    <message>
        <source>选择视频…</source>
        <translation>Choose Video…</translation>
    </message>
    <message>
        <source>选择输出目录</source>
        <translation>Choose Output Folder</translation>
    </message>
    <message>
        <source>选择输出目录…</source>
        <translation>Choose output folder…</translation>
    </message>
    <message>
        <source>选择重新编码输出的位置</source>
        <translation>Choose where the re-encode goes</translation>
    </message>
    <message>
        <source>选择音轨</source>
        <translation>Audio track</translation>
    </message>
    <message>
        <source>选择音频输出的位置</source>
        <translation>Choose where the audio goes</translation>
    </message>
    <message>
        <source>选的识别模型还没下载。请先在 TesselWhisper 的「模型管理」里下载，或换一个已下载的模型</source>
        <translation>The chosen recognition model is not downloaded yet. Download it in TesselWhisper&apos;s &quot;Model Management&quot; first, or pick a downloaded model</translation>
    </message>
    <message>
        <source>选的识别模型这台电脑用不了，请换一个</source>
        <translation>The chosen recognition model cannot run on this computer; please pick another</translation>
    </message>
    <message>
        <source>逐条勾选要保留的音轨（只在选中单个文件时可用）</source>
        <translation>Tick the tracks to keep (only with a single file selected)</translation>
    </message>
    <message>
        <source>逐条选择…</source>
        <translation>Choose tracks…</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>General</translation>
    </message>
    <message>
        <source>通用性最好</source>
        <translation>Most universal</translation>
    </message>
    <message>
        <source>通过代理连接 %1$@ 失败</source>
        <translation>Connecting to %1$@ through the proxy failed</translation>
    </message>
    <message>
        <source>速度快、准确率高，大多数视频选它就行</source>
        <translation>Fast and accurate; the right choice for most videos</translation>
    </message>
    <message>
        <source>部分老旧播放器 / Windows 系统可能不支持 HEVC</source>
        <translation>Some older players and Windows systems may not play HEVC</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>重新分句后，改动过的条目译文会被清空，需要重新翻译。</source>
        <translation>After re-splitting, the translations of changed subtitles are cleared and must be translated again.</translation>
    </message>
    <message>
        <source>重新压制</source>
        <translation>Re-burn</translation>
    </message>
    <message>
        <source>重新压制（%1$@ 个）：只重烧，不花翻译额度</source>
        <translation>Re-burn (%1$@): burn only, no translation quota</translation>
    </message>
    <message>
        <source>重新扫描</source>
        <translation>Rescan</translation>
    </message>
    <message>
        <source>重新检测</source>
        <translation>Check again</translation>
    </message>
    <message>
        <source>重新编码</source>
        <translation>Re-encode</translation>
    </message>
    <message>
        <source>重新编码后约 %1$@，超过了 %2$@ 的上限，已放弃这次输出</source>
        <translation>The re-encoded file is about %1$@, above the %2$@ limit, so this output was dropped.</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>重试全部失败项</source>
        <translation>Retry all failed</translation>
    </message>
    <message>
        <source>重试失败项</source>
        <translation>Retry Failed Items</translation>
    </message>
    <message>
        <source>钥匙环里保存的 API Key 已损坏，无法读取：请重新填写，保存后会替换它</source>
        <translation>The API key saved in the keyring is damaged and cannot be read: enter it again, and saving will replace it</translation>
    </message>
    <message>
        <source>链接指向的文件不存在</source>
        <translation>the link points to a file that does not exist</translation>
    </message>
    <message>
        <source>长</source>
        <translation>Long</translation>
    </message>
    <message>
        <source>长＝整句 · 中＝再按逗号切 · 短＝中再加字数网</source>
        <translation>Long = whole sentences · Medium = also cut at commas · Short = medium plus a character-count net</translation>
    </message>
    <message>
        <source>阈值</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>阈值 %1$@ 字符</source>
        <translation>{%1$@|Threshold %1$@ character|Threshold %1$@ characters}</translation>
    </message>
    <message>
        <source>队列 · %1$@</source>
        <translation>Queue · %1$@</translation>
    </message>
    <message>
        <source>队列为空</source>
        <translation>The queue is empty</translation>
    </message>
    <message>
        <source>队列里这一批全部跑完时自动做一件事。只对你在这里点「导出」的任务生效，Watch Folder 的后台任务不受影响。</source>
        <translation>Does one thing when this batch in the queue is done. Only for jobs exported here; watch-folder jobs are not affected.</translation>
    </message>
    <message>
        <source>阶段 %1$@ / %2$@</source>
        <translation>Phase %1$@ / %2$@</translation>
    </message>
    <message>
        <source>阿拉伯语</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>阿里云机器翻译</source>
        <translation>Alibaba Cloud Translate</translation>
    </message>
    <message>
        <source>附加导出失败</source>
        <translation>Additional exports failed</translation>
    </message>
    <message>
        <source>限制体积上限</source>
        <translation>Size cap</translation>
    </message>
    <message>
        <source>隐藏句末标点</source>
        <translation>Hide trailing punctuation</translation>
    </message>
    <message>
        <source>隐藏媒体信息栏</source>
        <translation>Hide Media Info Bar</translation>
    </message>
    <message>
        <source>隐藏字幕里的标点（保留 don&apos;t、well-known 里的撇号和连字符），关掉即恢复</source>
        <translation>Hides the punctuation in subtitles (keeping apostrophes and hyphens as in don&apos;t and well-known); turn it off to restore it</translation>
    </message>
    <message>
        <source>隐藏所有标点</source>
        <translation>Hide all punctuation</translation>
    </message>
    <message>
        <source>隐藏顶部工具栏，放大字幕编辑区</source>
        <translation>Hide the top toolbar and enlarge the subtitle editor</translation>
    </message>
    <message>
        <source>隐藏预览字幕（不影响烧录/导出）</source>
        <translation>Hide preview subtitles (does not affect burn-in/export)</translation>
    </message>
    <message>
        <source>零损失 → .%1$@</source>
        <translation>Lossless → .%1$@</translation>
    </message>
    <message>
        <source>零损失，逐个文件按源编码判定</source>
        <translation>Lossless, decided per file by its source codec</translation>
    </message>
    <message>
        <source>需要先下载模型</source>
        <translation>Model Download Needed</translation>
    </message>
    <message>
        <source>需要安装 TesselWhisper 10.7 或更高版本，并在它的「模型管理」里下载 Hy-MT2 模型（约 1.13 GB）。</source>
        <translation>Needs TesselWhisper 10.7 or later, with the Hy-MT2 model (about 1.13 GB) downloaded in its Model Manager.</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Muted</translation>
    </message>
    <message>
        <source>韩</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Audio tracks</translation>
    </message>
    <message>
        <source>音轨 %1$@</source>
        <translation>Audio Track %1$@</translation>
    </message>
    <message>
        <source>音轨 %1$@ · %2$@</source>
        <translation>Audio Track %1$@ · %2$@</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>音频太长，whisper.cpp 一次最多处理约 37 小时</source>
        <translation>The audio is too long: whisper.cpp handles at most about 37 hours at a time</translation>
    </message>
    <message>
        <source>音频抽取失败：%1$@</source>
        <translation>Audio extraction failed: %1$@</translation>
    </message>
    <message>
        <source>音频文件，没有画面</source>
        <translation>Audio file, no picture</translation>
    </message>
    <message>
        <source>音频码率</source>
        <translation>Audio bitrate</translation>
    </message>
    <message>
        <source>音频码率要在 %1$@ 到 %2$@ kbps 之间</source>
        <translation>The audio bitrate must be between %1$@ and %2$@ kbps</translation>
    </message>
    <message>
        <source>音频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码音频</source>
        <translation>The %1$@ audio codec isn&apos;t compatible with the %2$@ container; the audio must be re-encoded.</translation>
    </message>
    <message>
        <source>音频轨道</source>
        <translation>Audio Track</translation>
    </message>
    <message>
        <source>预览准备失败</source>
        <translation>Preview preparation failed</translation>
    </message>
    <message>
        <source>预览生成失败：%1$@</source>
        <translation>Building the preview failed: %1$@</translation>
    </message>
    <message>
        <source>预览窗</source>
        <translation>Preview Window</translation>
    </message>
    <message>
        <source>预览缓存文件夹不是本用户自己的普通文件夹，已拒绝使用：%1$@</source>
        <translation>The preview cache folder is not a plain folder of your own, so it was refused: %1$@</translation>
    </message>
    <message>
        <source>预计产物大小</source>
        <translation>Estimated output size</translation>
    </message>
    <message>
        <source>预计压制耗时</source>
        <translation>Estimated burn time</translation>
    </message>
    <message>
        <source>预计翻译字符数</source>
        <translation>Estimated Translation Characters</translation>
    </message>
    <message>
        <source>预计节省 %1$@（%2$@%%）</source>
        <translation>Estimated savings: %1$@ (%2$@%%)</translation>
    </message>
    <message>
        <source>预计输出</source>
        <translation>Estimated Output</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>风险</source>
        <translation>Risk</translation>
    </message>
    <message>
        <source>高画质</source>
        <translation>High quality</translation>
    </message>
    <message>
        <source>黄字黑影</source>
        <translation>Yellow with Shadow</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>默认画当前画幅第一个勾选的视频。**点上面列表里的任意一条**可以换成那一条（再点一次松开）；切换横屏/竖屏也会松开</source>
        <translation>Shows the first ticked video of this orientation. **Click any item in the list above** to show that one instead (click again to let go); switching landscape / portrait lets go too</translation>
    </message>
    <message>
        <source>默认音轨</source>
        <translation>Default track</translation>
    </message>
    <message>
        <source>默认（gemini-2.0-flash）</source>
        <translation>Default (gemini-2.0-flash)</translation>
    </message>
    <message>
        <source>默认（gpt-4o-mini）</source>
        <translation>Default (gpt-4o-mini)</translation>
    </message>
    <message>
        <source>鼠标移到下面胶片条上定位，Ctrl+B 在那里分割</source>
        <translation>Point at the film strip below to position, Ctrl+B splits there</translation>
    </message>
    <message>
        <source>（%1$@ 个视频）</source>
        <translation>{%1$@| (%1$@ video)| (%1$@ videos)}</translation>
    </message>
    <message>
        <source>（未包含子文件夹）</source>
        <translation> (subfolders not included)</translation>
    </message>
    <message>
        <source>（预计节省 %1$@%%）</source>
        <translation> (saves about %1$@%%)</translation>
    </message>
    <message>
        <source>，失败 %1$@ 个</source>
        <translation>{%1$@|, %1$@ failed|, %1$@ failed}</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
</TS>
